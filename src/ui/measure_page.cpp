#include "ui/measure_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "observation/current_set.h"
#include "observation/modes.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"
#include "ui/text_grid_model.h"

namespace qzv::ui {

MeasurePage::MeasurePage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetMeasure"));
  auto* layout = new QVBoxLayout(this);

  upperPanel_ = new QWidget(this);
  auto* upper = new QVBoxLayout(upperPanel_);
  upper->setContentsMargins(0, 0, 0, 0);
  auto* modes = new QGroupBox(QStringLiteral("观测方式"), upperPanel_);
  auto* modeLayout = new QHBoxLayout(modes);
  manualRadio_ = MakeRadio(modes, "RadioButton3", QStringLiteral("手输"));
  fetchRadio_ = MakeRadio(modes, "RadioButton5", QStringLiteral("拉取"));
  automaticRadio_ = MakeRadio(modes, "RadioButton4", QStringLiteral("全自动"));
  automaticRadio_->setChecked(true);
  modeLayout->addWidget(manualRadio_);
  modeLayout->addWidget(fetchRadio_);
  modeLayout->addWidget(automaticRadio_);
  modeLayout->addStretch();
  upper->addWidget(modes);

  auto* columns = new QHBoxLayout;
  faceColumnBox_ = MakeCheckBox(upperPanel_, "CheckBox19", QStringLiteral("镜位"), true);
  directionColumnBox_ = MakeCheckBox(upperPanel_, "CheckBox22", QStringLiteral("方向"), true);
  zenithColumnBox_ = MakeCheckBox(upperPanel_, "CheckBox20", QStringLiteral("天顶距"), true);
  slopeColumnBox_ = MakeCheckBox(upperPanel_, "CheckBox21", QStringLiteral("斜距"), true);
  for (QCheckBox* box : {faceColumnBox_, directionColumnBox_, zenithColumnBox_, slopeColumnBox_}) {
    columns->addWidget(box);
    connect(box, &QCheckBox::clicked, this, &MeasurePage::ColumnBoxClicked);
  }
  columns->addStretch();
  upper->addLayout(columns);
  layout->addWidget(upperPanel_);

  auto* run = new QHBoxLayout;
  statusButton_ = MakeButton(this, "btnSVYStatus", QStringLiteral("测量就绪"));
  svyButton_ = MakeButton(this, "btnSVY", QStringLiteral("开始"));
  QFont big = svyButton_->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  svyButton_->setFont(big);
  statusButton_->setFont(big);
  svyButton_->setMinimumSize(140, kTouchHeight + 12);
  statusButton_->setMinimumHeight(kTouchHeight + 12);
  panelButton_ = MakeButton(this, "Button4", QStringLiteral("隐︽"));
  run->addWidget(statusButton_, 2);
  run->addWidget(svyButton_, 1);
  run->addWidget(panelButton_);
  layout->addLayout(run);

  pausePanel_ = new QWidget(this);
  auto* pause = new QHBoxLayout(pausePanel_);
  pause->setContentsMargins(0, 0, 0, 0);
  targetAgainButton_ = MakeButton(pausePanel_, "btnTargetAgain", QStringLiteral("目标重测"));
  setAgainButton_ = MakeButton(pausePanel_, "btnSetAgain", QStringLiteral("测回重测"));
  setCancelButton_ = MakeButton(pausePanel_, "BtnSetCancel", QStringLiteral("测回取消"));
  stopButton_ = MakeButton(pausePanel_, "btnStopSVY", QStringLiteral("结束"));
  for (QPushButton* b : {targetAgainButton_, setAgainButton_, setCancelButton_, stopButton_})
    pause->addWidget(b);
  pausePanel_->setVisible(false);
  layout->addWidget(pausePanel_);

  auto* progress = new QHBoxLayout;
  targetTitleLabel_ = MakeLabel(this, "Label12", QStringLiteral("观测目标点"));
  setProgressLabel_ = MakeLabel(this, "Label30", QStringLiteral("/"));
  faceLabel_ = MakeLabel(this, "Label1", QString());
  targetLabel_ = MakeLabel(this, "Label31", QString());
  QFont progressFont = setProgressLabel_->font();
  progressFont.setPointSize(progressFont.pointSize() + 6);
  progressFont.setBold(true);
  for (QLabel* label : {targetTitleLabel_, setProgressLabel_, faceLabel_, targetLabel_}) {
    label->setFont(progressFont);
    progress->addWidget(label);
  }
  progress->addStretch();
  layout->addLayout(progress);

  model_ = new TextGridModel(state_.doc.currentSet, this);
  model_->alignment = [](int col) -> Qt::Alignment {
    return col == crnt::kName ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter);
  };
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("sgrd_crntSet"));
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont gridFont = grid_->font();
  gridFont.setPointSize(gridFont.pointSize() + 3);
  grid_->setFont(gridFont);
  grid_->verticalHeader()->setDefaultSectionSize(kTouchHeight - 4);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(grid_, 1);

  connect(svyButton_, &QPushButton::clicked, this, &MeasurePage::SvyClicked);
  connect(statusButton_, &QPushButton::clicked, this, &MeasurePage::StatusClicked);
  connect(grid_, &QTableView::clicked, this, &MeasurePage::StatusClicked);
  connect(targetAgainButton_, &QPushButton::clicked, this, [this] {
    if (TmeasWorker* w = state_.Worker())
      w->RepeatTarget();
  });
  connect(setAgainButton_, &QPushButton::clicked, this, [this] {
    if (TmeasWorker* w = state_.Worker())
      w->RepeatSet();
  });
  connect(setCancelButton_, &QPushButton::clicked, this, [this] {
    if (TmeasWorker* w = state_.Worker())
      w->CancelSet();
  });
  connect(stopButton_, &QPushButton::clicked, this, [this] {
    if (TmeasWorker* w = state_.Worker())
      w->End();
  });
  connect(panelButton_, &QPushButton::clicked, this, [this] {
    upperPanel_->setVisible(!upperPanel_->isVisible());
    panelButton_->setText(upperPanel_->isVisible() ? QStringLiteral("隐︽") : QStringLiteral("显︾"));
  });
  for (QRadioButton* radio : {manualRadio_, fetchRadio_, automaticRadio_}) {
    connect(radio, &QRadioButton::clicked, this, &MeasurePage::ModeClicked);
  }
  connect(&state_, &MainState::documentChanged, this, &MeasurePage::Refresh);
  connect(&state_, &MainState::connectionChanged, this, &MeasurePage::ShowMode);
  connect(&state_, &MainState::runStateChanged, this, &MeasurePage::UpdateEnabled);
  connect(&state_, &MainState::heldChanged, this, &MeasurePage::UpdateEnabled);
  connect(&state_, &MainState::instrumentBusyChanged, this, &MeasurePage::UpdateEnabled);
  connect(&state_.host, &QtObservationHost::statusChanged, statusButton_, &QPushButton::setText);
  ShowMode();
  UpdateEnabled();
  Refresh();
}

void MeasurePage::Refresh() {
  const MeasurementDisplay& d = state_.doc.display;
  svyButton_->setText(Q(d.svyButton));
  statusButton_->setText(Q(d.status));
  targetTitleLabel_->setText(Q(d.targetTitle));
  setProgressLabel_->setText(Q(d.setProgress));
  faceLabel_->setText(Q(d.face));
  targetLabel_->setText(Q(d.target));
  pausePanel_->setVisible(d.pausePanelVisible && state_.Running());
  model_->Refresh();
  model_->ApplyColumnVisibility(*grid_);
  const int row = state_.doc.currentSet.selectedRow;
  if (row > 0 && row <= model_->rowCount())
    grid_->scrollTo(model_->index(row - 1, 0));
  emit captionChanged(Q(d.windowCaption));
}

void MeasurePage::SvyClicked() {
  TmeasWorker* worker = state_.Worker();
  const std::string caption = state_.doc.display.svyButton;
  if (worker == nullptr) {
    if (state_.doc.task.Empty())
      return;
    if (startRefusal) {
      const std::string refusal = startRefusal();
      if (!refusal.empty()) {
        Warn(this, Q(refusal));
        return;
      }
    }
    const StringList unknown = state_.UnknownTaskPrisms();
    if (!unknown.empty()) {
      QString names;
      for (const std::string& name : unknown)
        names += (names.isEmpty() ? "" : "、") + Q(name);
      if (!AskYesNo(this, QStringLiteral("警告"),
                    QStringLiteral("棱镜库中没有棱镜 %1，其棱镜常数按0计算。\n继续测量吗?").arg(names))) {
        return;
      }
    }
    state_.StartWorker();
    Refresh();
    return;
  }
  if (caption == kButtonContinue) {
    worker->Continue();
  } else {
    worker->Pause();
  }
}

void MeasurePage::StatusClicked() {
  const std::string text = WorkerStateText(state_.Worker());
  if (!text.empty())
    statusButton_->setText(Q(text));
}

void MeasurePage::ModeClicked() {
  const std::uint8_t mode = manualRadio_->isChecked()  ? kModeManual
                            : fetchRadio_->isChecked() ? kModeFetch
                                                       : kModeAutomatic;
  state_.RunInstrumentJob([this, mode] { SelectMeasureMode(state_.Instrument(), mode); },
                          [this] { ShowMode(); });
}

void MeasurePage::ShowMode() {
  // The radios show the instrument's real mode.
  const std::uint8_t mode = state_.Instrument().measureMode;
  QRadioButton* radio = mode == kModeManual  ? manualRadio_
                        : mode == kModeFetch ? fetchRadio_
                                             : automaticRadio_;
  const QSignalBlocker block(radio);
  radio->setChecked(true);
}

void MeasurePage::ColumnBoxClicked() {
  ShowValueColumns(state_.doc.currentSet, faceColumnBox_->isChecked(), directionColumnBox_->isChecked(),
                   zenithColumnBox_->isChecked(), slopeColumnBox_->isChecked());
  model_->ApplyColumnVisibility(*grid_);
}

void MeasurePage::UpdateEnabled() {
  const bool running = state_.Running();
  const bool held = state_.Held();
  const bool busy = state_.InstrumentBusy();
  // The mode changes the instrument: never while the worker talks to it.
  for (QRadioButton* radio : {manualRadio_, fetchRadio_, automaticRadio_}) {
    radio->setEnabled((!running || held) && !busy);
  }
  svyButton_->setEnabled(!busy);
  ShowMode();
  Refresh();
}

}  // namespace qzv::ui
