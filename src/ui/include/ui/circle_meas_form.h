#pragma once
// The main window "导线测量": the tabs 设置 (路径, 限差, 测站, 点学习), 任务,
// 测量, 数据 and 检查 over one MainState. It reads SVYPARAMS.TXT when it is
// created and writes it when it closes.

#include <QMainWindow>
#include <memory>

#include "foundation/types.h"
#include "observation/main_settings.h"
#include "ui/form_prj.h"

class QTabWidget;

namespace qzv::ui {

class DataPage;
class LearningPage;
class LimitsPage;
class MainState;
class MeasurePage;
class PathPage;
class StationPage;
class TaskPage;

class TcircleMeasForm : public QMainWindow, public Tform_prj {
  Q_OBJECT
 public:
  explicit TcircleMeasForm(QWidget* parent = nullptr);
  ~TcircleMeasForm() override;

  MainState& state() { return *state_; }
  PathPage& pathPage() { return *pathPage_; }
  LimitsPage& limitsPage() { return *limitsPage_; }
  StationPage& stationPage() { return *stationPage_; }
  LearningPage& learningPage() { return *learningPage_; }
  TaskPage& taskPage() { return *taskPage_; }
  MeasurePage& measurePage() { return *measurePage_; }
  DataPage& dataPage() { return *dataPage_; }
  // Problems met reading SVYPARAMS.TXT (shown in the status bar).
  const StringList& settingsProblems() const { return settingsProblems_; }
  // Adds a page as a main tab in place of the placeholder with that caption
  // ("数据", "检查").
  void SetMainTab(const QString& caption, QWidget* page);
  // "连接仪器" with the port of the station page.
  void ConnectInstrument();
  // Button7 "...": the instrument parameters form, modal.
  void OpenInstrumentForm();
  // Brings a main tab ("设置", "任务", "测量", "数据", "检查") to front.
  void ShowTab(const QString& caption);

  // Tform_prj
  bool RestoresLastProject() const override { return true; }
  std::string ProjectPath() const override;
  std::string ProjectName() const override;
  std::string FormKind() const override { return kMainFormKind; }
  void OpenProject(const std::string& path) override;
  StringList SettingsLines() const override;
  std::string SettingsFileName() const override { return kSettingsFileName; }
  void LoadSettings() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  MainSettings CollectSettings() const;
  void ShowSettings(const MainSettings& settings);
  void DocumentChanged();
  std::string StartRefusal();
  // The closing steps once no run is left: settings written, an unsaved
  // station saved, the link closed. False when something failed and the
  // window stays open.
  bool FinishClosing();

  std::unique_ptr<MainState> state_;
  QTabWidget* tabs_ = nullptr;          // PageControl1
  QTabWidget* settingsTabs_ = nullptr;  // PageControl2
  PathPage* pathPage_ = nullptr;
  LimitsPage* limitsPage_ = nullptr;
  StationPage* stationPage_ = nullptr;
  LearningPage* learningPage_ = nullptr;
  TaskPage* taskPage_ = nullptr;
  MeasurePage* measurePage_ = nullptr;
  DataPage* dataPage_ = nullptr;
  StringList settingsProblems_;
  bool closeAfterRun_ = false;
  bool closing_ = false;
};

}  // namespace qzv::ui
