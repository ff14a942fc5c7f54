#pragma once
// The page "网形" of the 数据 tab: the stations ticked in the station list go
// to the control network form ("控制网"), the two-station comparison
// ("双站对比") or the record table output ("观测记录输出", "报表输出").

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "foundation/types.h"

class QButtonGroup;
class QCheckBox;

namespace qzv::ui {

class CompareForm;
class MainState;
class NetForm;

// The station list the page takes its stations from.
struct TickedStations {
  std::function<StringList()> files;  // the ticked file names, in list order
  std::function<void(const std::string& fileName, bool ticked)> setTicked;
  std::function<void()> refresh;  // the list read anew (ticks kept by name)
};

class NetShapePage : public QWidget {
  Q_OBJECT
 public:
  NetShapePage(MainState& state, TickedStations stations, QWidget* parent = nullptr);

  void RefreshStations() { stations_.refresh(); }
  StringList TickedFiles() const { return stations_.files(); }
  void SetTicked(const std::string& fileName, bool ticked) { stations_.setTicked(fileName, ticked); }

  void OpenNetwork();    // Button16Click
  void CompareTwo();     // Button24Click
  void OutputReports();  // Button27Click

  // The report's save dialog (workbook: .xlsx, else .odt or .pdf) and what
  // opens the written file; tests replace both. Empty: cancelled.
  std::function<QString(bool workbook, const QString& suggested)> chooseReportFile;
  std::function<void(const QString& path)> openReport;

  // The forms last opened (null once closed).
  NetForm* netForm() const;
  CompareForm* compareForm() const;

 private:
  std::string SurveyDir() const;

  MainState& state_;
  TickedStations stations_;
  QCheckBox* directionBox_ = nullptr;     // CheckBox10
  QCheckBox* zenithBox_ = nullptr;        // CheckBox11
  QCheckBox* distanceBox_ = nullptr;      // CheckBox12
  QCheckBox* fullBox_ = nullptr;          // CheckBox13
  QButtonGroup* programGroup_ = nullptr;  // RadioGroup2
  QPointer<NetForm> netForm_;
  QPointer<CompareForm> compareForm_;
};

}  // namespace qzv::ui
