#include "ui/circle_meas_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/files.h"
#include "foundation/text.h"
#include "observation/meas_steps.h"
#include "observation/recording.h"
#include "observation/task_file.h"
#include "ui/learning_page.h"
#include "ui/limits_page.h"
#include "ui/main_state.h"
#include "ui/measure_page.h"
#include "ui/message_box.h"
#include "ui/path_page.h"
#include "ui/settings_files.h"
#include "ui/station_check.h"
#include "ui/station_page.h"
#include "ui/task_page.h"

namespace qzv::ui {

namespace {

QWidget* Placeholder(const QString& why) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* label = new QLabel(why, page);
  label->setEnabled(false);
  layout->addWidget(label, 0, Qt::AlignCenter);
  page->setEnabled(false);
  page->setToolTip(why);
  return page;
}

}  // namespace

TcircleMeasForm::TcircleMeasForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("circleMeasForm"));
  setWindowTitle(QString::fromUtf8(kMainFormKind));
  state_ = std::make_unique<MainState>(this);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  settingsTabs_ = new QTabWidget(tabs_);
  settingsTabs_->setObjectName(QStringLiteral("PageControl2"));
  pathPage_ = new PathPage(*state_, settingsTabs_);
  limitsPage_ = new LimitsPage(*state_, settingsTabs_);
  stationPage_ = new StationPage(*state_, settingsTabs_);
  learningPage_ = new LearningPage(*state_, settingsTabs_);
  settingsTabs_->addTab(pathPage_, QStringLiteral("路径"));
  settingsTabs_->addTab(limitsPage_, QStringLiteral("限差"));
  settingsTabs_->addTab(stationPage_, QStringLiteral("测站"));
  settingsTabs_->addTab(learningPage_, QStringLiteral("点学习"));
  taskPage_ = new TaskPage(*state_, tabs_);
  measurePage_ = new MeasurePage(*state_, tabs_);
  tabs_->addTab(settingsTabs_, QStringLiteral("设置"));
  tabs_->addTab(taskPage_, QStringLiteral("任务"));
  tabs_->addTab(measurePage_, QStringLiteral("测量"));
  tabs_->addTab(Placeholder(QStringLiteral("测站数据页尚未提供")), QStringLiteral("数据"));
  tabs_->addTab(Placeholder(QStringLiteral("往返检查页尚未提供")), QStringLiteral("检查"));
  QFont tabFont = tabs_->font();
  tabFont.setPointSize(tabFont.pointSize() + 2);
  tabs_->tabBar()->setFont(tabFont);
  settingsTabs_->tabBar()->setFont(tabFont);
  setCentralWidget(tabs_);
  SetMainTab(QStringLiteral("数据"), new StationCheckBar(*state_));

  measurePage_->startRefusal = [this] { return StartRefusal(); };
  connect(measurePage_, &MeasurePage::captionChanged, this, &QMainWindow::setWindowTitle);
  connect(stationPage_, &StationPage::connectRequested, this, &TcircleMeasForm::ConnectInstrument);
  connect(state_.get(), &MainState::documentChanged, this, &TcircleMeasForm::DocumentChanged);
  connect(state_.get(), &MainState::runStateChanged, this, [this](bool running) {
    if (!running && closeAfterRun_)
      QTimer::singleShot(0, this, &QWidget::close);
  });

  // Start-up: the settings, the station name, the "设置" tab in front.
  tabs_->setCurrentIndex(0);
  settingsTabs_->setCurrentWidget(stationPage_);
  LoadSettings();
  resize(1024, 600);
}

TcircleMeasForm::~TcircleMeasForm() = default;

void TcircleMeasForm::SetMainTab(const QString& caption, QWidget* page) {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->tabText(i) != caption)
      continue;
    QWidget* old = tabs_->widget(i);
    tabs_->removeTab(i);
    tabs_->insertTab(i, page, caption);
    old->deleteLater();
    return;
  }
  tabs_->addTab(page, caption);
}

void TcircleMeasForm::ShowTab(const QString& caption) {
  for (int i = 0; i < tabs_->count(); ++i) {
    if (tabs_->tabText(i) == caption)
      tabs_->setCurrentIndex(i);
  }
}

std::string TcircleMeasForm::ProjectPath() const {
  return state_->ProjectDir();
}

std::string TcircleMeasForm::ProjectName() const {
  return ProjectNameOf(state_->ProjectDir());
}

void TcircleMeasForm::OpenProject(const std::string& path) {
  const std::filesystem::path file(path);
  state_->SetProject(file.parent_path().string());
  taskPage_->OpenTaskFile(path);
}

MainSettings TcircleMeasForm::CollectSettings() const {
  MainSettings s;
  s.limits = limitsPage_->CollectLimits();
  s.automaticCheck = limitsPage_->AutomaticCheck();
  s.extra = limitsPage_->CollectExtra();
  stationPage_->CollectSettings(s);
  taskPage_->CollectSettings(s);
  s.autoLearn = learningPage_->AutoLearn();
  s.projectDir = state_->ProjectDir();
  s.otherStations = false;
  s.excludeFlagged = state_->doc.excludeFlagged;
  // A text that would break the comma-separated file is not kept.
  for (std::string* text : {&s.stationName, &s.observer, &s.recorder}) {
    if (!SeparatorFreeError("", *text).empty())
      text->clear();
  }
  if (s.stationName.empty())
    s.stationName = state_->doc.recording.stationName;
  return s;
}

StringList TcircleMeasForm::SettingsLines() const {
  return SvyParamsLines(CollectSettings());
}

void TcircleMeasForm::ShowSettings(const MainSettings& s) {
  // The grade is restored without its defaults: the values just read stay.
  limitsPage_->ApplyLimits(s.limits);
  limitsPage_->SetAutomaticCheck(s.automaticCheck);
  limitsPage_->ApplyExtra(s.extra);
  stationPage_->ShowSettings(s);
  taskPage_->ShowSettings(s);
  learningPage_->SetAutoLearn(s.autoLearn);
  state_->doc.excludeFlagged = s.excludeFlagged;
  if (!s.projectDir.empty())
    state_->SetProject(s.projectDir);
}

void TcircleMeasForm::LoadSettings() {
  const auto lines = ReadTextLines(SettingsFilePath(kSettingsFileName));
  if (!lines) {
    ShowSettings(MainSettings{});
    settingsTabs_->setCurrentWidget(pathPage_);
    return;
  }
  const SvyParamsRead read = ParseSvyParams(*lines);
  settingsProblems_ = read.problems;
  ShowSettings(read.settings);
  if (!settingsProblems_.empty())
    statusBar()->showMessage(Q(settingsProblems_.front()));
  if (state_->ProjectDir().empty())
    settingsTabs_->setCurrentWidget(pathPage_);
}

std::string TcircleMeasForm::StartRefusal() {
  const std::string& project = state_->ProjectDir();
  std::error_code error;
  if (project.empty() || !std::filesystem::is_directory(project, error)) {
    return "请先在“设置－路径”页选择项目目录";
  }
  stationPage_->ApplyStationName();
  return stationPage_->InvalidField();
}

void TcircleMeasForm::ConnectInstrument() {
  statusBar()->showMessage(QStringLiteral("正在连接仪器…"));
  state_->Connect(stationPage_->PortText(), [this](const std::string& error) {
    if (error.empty()) {
      statusBar()->showMessage(QStringLiteral("已连接 ") + Q(state_->ConnectedName()), 5000);
      return;
    }
    QString reason = Q(error);
    if (error.find("Open Port") != std::string::npos) {
      reason += QStringLiteral("\n\n请检查端口名称和连线；如提示无权限，请把用户加入 dialout 组。");
    }
    statusBar()->clearMessage();
    Warn(this, QStringLiteral("仪器连接失败：\n") + reason);
  });
}

void TcircleMeasForm::DocumentChanged() {
  MeasurementDisplay& display = state_->doc.display;
  if (display.learningPageInFront) {
    display.learningPageInFront = false;
    tabs_->setCurrentWidget(settingsTabs_);
    settingsTabs_->setCurrentWidget(learningPage_);
  }
}

void TcircleMeasForm::closeEvent(QCloseEvent* event) {
  if (closing_) {
    event->accept();
    return;
  }
  if (state_->InstrumentBusy()) {
    Inform(this, QStringLiteral("仪器正在操作，请稍候再退出"));
    event->ignore();
    return;
  }
  if (!closeAfterRun_) {
    if (!AskYesCancel(this, QStringLiteral("警告"), QStringLiteral("退出测量吗"))) {
      event->ignore();
      return;
    }
  }
  if (state_->Running()) {
    // The run ends the way "结束" ends it (its data saved); the window
    // closes when the worker has let go.
    closeAfterRun_ = true;
    state_->Worker()->End();
    event->ignore();
    return;
  }
  closeAfterRun_ = false;
  if (!FinishClosing()) {
    event->ignore();
    return;
  }
  closing_ = true;
  event->accept();
}

bool TcircleMeasForm::FinishClosing() {
  const std::string settingsError = FormClose();
  if (!settingsError.empty())
    Warn(this, QStringLiteral("设置文件保存失败：\n") + Q(settingsError));
  // The project keeps a copy of the settings it was observed with.
  const std::string& project = state_->ProjectDir();
  std::error_code error;
  const std::string survey = JoinPath(project, kSurveyDir);
  if (!project.empty() && std::filesystem::is_directory(survey, error)) {
    WriteTextLines(JoinPath(survey, kSettingsFileName), SettingsLines());
  }
  MeasurementDocument& doc = state_->doc;
  if (state_->UnsavedStation()) {
    const StationRecord record{doc.pointNames,
                               BuildStationHeader(MakeHeaderSource(doc, state_->Instrument())), doc.data};
    const PathResult saved = SaveStation(doc.recording, record, LocalNow());
    if (!saved.ok()) {
      Warn(this, QStringLiteral("测站数据保存失败！\n") + Q(saved.error));
      return false;
    }
  }
  state_->Disconnect();
  return true;
}

}  // namespace qzv::ui
