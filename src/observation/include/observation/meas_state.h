#pragma once
// The state of the main window that a station observation works on: the
// set task, the station data with its point-name list, the prism library,
// the station page, the tolerance controls, the two grids and the texts the
// measurement tab shows. The worker reads and writes it only inside
// synchronised steps.

#include <string>
#include <vector>

#include "foundation/types.h"
#include "observation/current_set.h"
#include "observation/learning_grid.h"
#include "observation/recording.h"
#include "observation/set_task.h"
#include "observation/tolerance_check.h"
#include "station/limits.h"
#include "station/station_data.h"

namespace qzv {

// The sub-tab "测站".
struct StationPage {
  std::string instrumentHeight = "1.5";  // Edit2, m
  std::string temperature = "12.0";      // Edit3, °C
  std::string pressure = "1013.0";       // Edit8, hPa
  std::string weather = "晴";            // ComboBox8
  std::string observer;                  // Edit9
  std::string recorder;                  // Edit10
  double pauseAfterDirection = 1;        // Edit1, s
  double pauseAfterSet = 1;              // Edit4, s
  bool beepAfterSet = true;              // CheckBox1 "测回完成响声提示"
  double prismSpacing = 2;               // Edit13, m
};

// The captions of the measurement tab.
struct MeasurementDisplay {
  std::string svyButton = "开始";          // btnSVY: "开始" / "暂停" / "继续"
  std::string status = "测量就绪";         // btnSVYStatus
  std::string setProgress = "/";           // Label30
  std::string face;                        // Label1
  std::string target;                      // Label31
  std::string targetTitle = "观测目标点";  // Label12
  std::string windowCaption = "导线测量";
  bool pausePanelVisible = false;  // "目标重测", "测回重测", "测回取消", "结束"
  bool learningPageInFront = false;
  std::string setCountCaption;  // LblSetsSum
};

inline constexpr const char* kButtonStart = "开始";
inline constexpr const char* kButtonPause = "暂停";
inline constexpr const char* kButtonContinue = "继续";

struct MeasurementDocument {
  RecordingState recording;
  SetTask task;  // its current set is where a measurement starts
  TstnSurveydata data;
  StringList pointNames;  // item 0 the station name
  StringList prismNames;
  std::vector<coor_3> prismValues;  // constant, offset, vertical offset (mm)
  StationPage station;
  TsurveyLimits limits;                        // the tolerance controls
  ExtraLimits extraLimits;                     // the controls of the limits beyond the 16 bytes
  CheckMode checkMode = CheckMode::automatic;  // "观测限差检查"
  bool excludeFlagged = true;                  // CheckBox6 "不取标记数据"
  bool autoLearn = true;                       // CheckBox17 "自动学习"
  bool mirrorTransform = false;                // CheckBox16 "仪镜变换"
  SupplementaryState supplementary;
  int checkButtonTag = 0;  // Button15: 3 while the worker checks
  TextGrid currentSet = MakeCurrentSetGrid();
  TextGrid learnGrid = MakeLearnGrid();
  MeasurementDisplay display;
};

// The prism constant, offset and vertical offset of a prism by name; zeros
// for an unknown name.
coor_3 PrismValuesOf(const MeasurementDocument& doc, const std::string& prismName);

}  // namespace qzv
