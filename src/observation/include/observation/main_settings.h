#pragma once
// The settings of the main window as they are kept in SVYPARAMS.TXT, and the
// last-project file LASTPRJ.TXT. The window fills its pages from
// MainSettings and collects them back; reading and writing the files is
// plain data in, data out.

#include <optional>
#include <string>

#include "foundation/types.h"
#include "station/limits.h"

namespace qzv {

inline constexpr const char* kSettingsFileName = "SVYPARAMS.TXT";
inline constexpr const char* kLastProjectFileName = "LASTPRJ.TXT";
inline constexpr const char* kMainFormKind = "导线测量";

// The items of the weather box (ComboBox8).
inline constexpr const char* kWeatherItems[] = {"晴", "阴", "雨"};
inline constexpr int kWeatherItemCount = 3;

struct MainSettings {
  TsurveyLimits limits;  // lines 1–4
  // Line 5: the sub-tab "测站".
  std::string stationName = "STN_A";
  std::string observer;
  std::string recorder;
  int weatherIndex = 0;
  std::string temperature = "12.0";
  std::string pressure = "1013.0";
  std::string instrumentHeight = "1.5";
  std::string prismSpacing = "2";
  bool autoLearn = true;  // CheckBox17 "自动学习"
  // Line 6.
  std::string projectDir;
  // Line 7.
  bool otherStations = false;  // CheckBox8 "其它测站"
  bool excludeFlagged = true;  // CheckBox6 "不取标记数据"
  bool automaticCheck = true;  // RadioButton1 "自动" of "观测限差检查"
  // Line 8: the target editor of the tab "任务".
  bool editorDirection = true;            // CheckBox3 "方向值"
  bool editorZenithDistance = true;       // CheckBox4 "天顶距，斜距读"
  std::string editorReadings = "1";       // Edit7
  std::string editorPrismHeight = "1.5";  // Edit22
  std::string editorPrismName = "1";      // cmbPrismName
  // Line 9, kept by this program only (older readers stop at line 8): the
  // pauses and the beep of the sub-tab "测站", and the limits beyond the 16
  // bytes of the sub-tab "限差".
  std::string pauseAfterDirection = "1";  // Edit1, s
  std::string pauseAfterSet = "1";        // Edit4, s
  bool beepAfterSet = true;               // CheckBox1
  ExtraLimits extra;
};

// The nine lines of SVYPARAMS.TXT.
StringList SvyParamsLines(const MainSettings& settings);

struct SvyParamsRead {
  MainSettings settings;
  // One text per field that could not be taken ("第2行第3项…"); the field
  // keeps its default.
  StringList problems;
};
// Reads the lines of SVYPARAMS.TXT over the defaults. Missing lines and
// fields keep the defaults; a tolerance outside 0–255 or not a whole number
// keeps its default and is reported.
SvyParamsRead ParseSvyParams(const StringList& lines);

struct LastProject {
  std::string kind;
  bool restores = false;
  std::string path;
};
StringList LastProjectLines(const LastProject& last);
// Empty when the file has fewer than three lines.
std::optional<LastProject> ParseLastProject(const StringList& lines);

// Why a text typed into a field that goes into a comma-separated file cannot
// be taken ("," or a line break in it), or empty when it can. what names the
// field ("观测").
std::string SeparatorFreeError(const std::string& what, const std::string& text);

// The first value of the station page that cannot be taken, as a message
// naming the field and its range ("温度(℃)应为-40到60之间的数"); empty when
// every value is a plain number in its range and every text can go into a
// comma-separated file.
std::string StationSettingsError(const MainSettings& settings);

// The last non-empty part of a project path split at "\" (or "/").
std::string ProjectNameOf(const std::string& projectDir);

}  // namespace qzv
