#pragma once
// The page "网形": the stations chosen from the project's SURVEY folder go
// to the control network form ("控制网"), the two-station comparison
// ("双站对比") or the record table output ("观测记录输出", "报表输出").

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "foundation/types.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;

namespace qzv::ui {

class CompareForm;
class MainState;
class NetForm;

class NetShapePage : public QWidget {
  Q_OBJECT
 public:
  NetShapePage(MainState& state, QWidget* parent = nullptr);

  // The station files of SURVEY anew (ticks kept by name).
  void RefreshStations();
  // The ticked file names, in list order.
  StringList TickedFiles() const;
  void SetTicked(const std::string& fileName, bool ticked);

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

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::string SurveyDir() const;

  MainState& state_;
  QListWidget* stationList_ = nullptr;
  QCheckBox* directionBox_ = nullptr;     // CheckBox10
  QCheckBox* zenithBox_ = nullptr;        // CheckBox11
  QCheckBox* distanceBox_ = nullptr;      // CheckBox12
  QCheckBox* fullBox_ = nullptr;          // CheckBox13
  QButtonGroup* programGroup_ = nullptr;  // RadioGroup2
  QPointer<NetForm> netForm_;
  QPointer<CompareForm> compareForm_;
};

}  // namespace qzv::ui
