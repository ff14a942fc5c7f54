#include "ui/learning_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/learning_grid.h"
#include "observation/main_settings.h"
#include "observation/point_learning.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"
#include "ui/text_grid_model.h"

namespace qzv::ui {

namespace {

LearnSetup SetupOf(const MeasurementDocument& doc) {
  return {doc.recording.projectDir, doc.recording.stationName, StrToFloatX(doc.station.instrumentHeight)};
}

}  // namespace

LearningPage::LearningPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetLearn"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  importButton_ =
      MakeButton(this, "Button21", QStringLiteral("导入方向点"), QStringLiteral("导入当前测回的方向点"));
  upButton_ = MakeButton(this, "Button20", QStringLiteral("↑"));
  downButton_ = MakeButton(this, "Button28", QStringLiteral("↓"));
  measureButton_ = MakeButton(this, "Button11", QStringLiteral("照准测量"),
                              QStringLiteral("照准所选目标后按此键测量其方向、天顶距和距离"));
  optionsButton_ = MakeButton(this, "Button2", QStringLiteral("隐︽"));
  for (QWidget* w : std::initializer_list<QWidget*>{importButton_, upButton_, downButton_, measureButton_}) {
    buttons->addWidget(w);
  }
  buttons->addStretch();
  buttons->addWidget(optionsButton_);
  layout->addLayout(buttons);

  optionsRow_ = new QWidget(this);
  auto* options = new QHBoxLayout(optionsRow_);
  options->setContentsMargins(0, 0, 0, 0);
  mirrorBox_ = MakeCheckBox(optionsRow_, "CheckBox16", QStringLiteral("仪镜变换"), false);
  autoLearnBox_ = MakeCheckBox(optionsRow_, "CheckBox17", QStringLiteral("自动学习"), true);
  learnButton_ =
      MakeButton(optionsRow_, "Button1", QStringLiteral("自学"), QStringLiteral("从坐标库计算未学习的目标"));
  options->addWidget(mirrorBox_);
  options->addWidget(autoLearnBox_);
  options->addWidget(learnButton_);
  options->addStretch();
  layout->addWidget(optionsRow_);

  model_ = new TextGridModel(state_.doc.learnGrid, this);
  model_->SetEditableColumns({learn::kName});
  model_->editFilter = [](int, int, const std::string& text) -> std::optional<std::string> {
    if (!SeparatorFreeError("", text).empty())
      return std::nullopt;
    return ToUpperAscii(Trim(text));
  };
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("SGRD_learnpnt"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setDefaultSectionSize(kTouchHeight - 6);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(grid_, 1);
  model_->ApplyColumnVisibility(*grid_);

  connect(importButton_, &QPushButton::clicked, this, &LearningPage::ImportPoints);
  connect(measureButton_, &QPushButton::clicked, this, &LearningPage::MeasureTarget);
  connect(learnButton_, &QPushButton::clicked, this, &LearningPage::LearnNow);
  connect(upButton_, &QPushButton::clicked, this, [this] {
    MoveLearnSelection(state_.doc.learnGrid, true);
    Refresh();
  });
  connect(downButton_, &QPushButton::clicked, this, [this] {
    MoveLearnSelection(state_.doc.learnGrid, false);
    Refresh();
  });
  connect(optionsButton_, &QPushButton::clicked, this, [this] {
    optionsRow_->setVisible(!optionsRow_->isVisible());
    optionsButton_->setText(optionsRow_->isVisible() ? QStringLiteral("隐︽") : QStringLiteral("显︾"));
  });
  connect(mirrorBox_, &QCheckBox::toggled, this, [this](bool on) { state_.doc.mirrorTransform = on; });
  connect(autoLearnBox_, &QCheckBox::toggled, this, [this](bool on) { state_.doc.autoLearn = on; });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid())
              return;
            state_.doc.learnGrid.selectedRow = current.row() + 1;
            state_.doc.learnGrid.tag = current.row() + 1;  // the row last chosen by the operator
          });
  connect(&state_, &MainState::documentChanged, this, &LearningPage::Refresh);
  for (auto signal : {&MainState::runStateChanged, &MainState::instrumentBusyChanged}) {
    connect(&state_, signal, this, &LearningPage::UpdateEnabled);
  }
  connect(&state_, &MainState::connectionChanged, this, &LearningPage::UpdateEnabled);
  connect(&state_, &MainState::heldChanged, this, &LearningPage::UpdateEnabled);
  UpdateEnabled();
}

void LearningPage::SetAutoLearn(bool on) {
  autoLearnBox_->setChecked(on);
  state_.doc.autoLearn = on;
}

bool LearningPage::AutoLearn() const {
  return autoLearnBox_->isChecked();
}

void LearningPage::Refresh() {
  model_->Refresh();
  model_->ApplyColumnVisibility(*grid_);
  const int row = state_.doc.learnGrid.selectedRow;
  if (row > 0 && row <= model_->rowCount()) {
    const QSignalBlocker block(grid_->selectionModel());
    grid_->selectRow(row - 1);
  }
  if (mirrorBox_->isChecked() != state_.doc.mirrorTransform) {
    const QSignalBlocker block(mirrorBox_);
    mirrorBox_->setChecked(state_.doc.mirrorTransform);
  }
}

void LearningPage::UpdateEnabled() {
  // Learning changes the grid the worker reads and talks to the
  // instrument: only without a worker or while it is held.
  const bool free = (!state_.Running() || state_.Held()) && !state_.InstrumentBusy();
  for (QWidget* w : std::initializer_list<QWidget*>{importButton_, upButton_, downButton_, learnButton_,
                                                    grid_, mirrorBox_, autoLearnBox_}) {
    w->setEnabled(free);
  }
  measureButton_->setEnabled(free && state_.Connected());
}

void LearningPage::ImportPoints() {
  const std::string message = ImportDirectionPoints(state_.doc.learnGrid, state_.doc.task,
                                                    state_.doc.task.Current(), SetupOf(state_.doc));
  if (!message.empty())
    Inform(this, Q(message));
  state_.doc.learnGrid.topRow = 1;
  Refresh();
  grid_->scrollToTop();
}

void LearningPage::MeasureTarget() {
  TextGrid& grid = state_.doc.learnGrid;
  const int row = grid.tag > 0 ? grid.tag : grid.selectedRow;
  if (grid.DataRowCount() < 1)
    return;
  if (row < 1 || row > grid.DataRowCount()) {
    Inform(this, QStringLiteral("请先选择目标点再测量"));
    return;
  }
  // The operator aims at the target; with the built-in simulator its
  // simulated operator does.
  state_.AimSimulatedTelescope(grid.Cell(learn::kName, row), true);
  // The instrument works off the GUI thread on a copy of the grid; the copy
  // comes back when it is done.
  auto work = std::make_shared<TextGrid>(grid);
  auto message = std::make_shared<std::string>();
  auto mirror = std::make_shared<bool>(state_.doc.mirrorTransform);
  const LearnSetup setup = SetupOf(state_.doc);
  const bool autoLearn = state_.doc.autoLearn;
  state_.RunInstrumentJob(
      [this, work, message, mirror, setup, autoLearn] {
        *message = MeasureLearnedTarget(*work, state_.Instrument(), setup, autoLearn, *mirror);
      },
      [this, work, message, mirror] {
        state_.doc.learnGrid = *work;
        state_.doc.mirrorTransform = *mirror;
        Refresh();
        if (!message->empty())
          Inform(this, Q(*message));
      });
}

void LearningPage::LearnNow() {
  const int left = LearnFromLibrary(state_.doc.learnGrid, SetupOf(state_.doc), true);
  Refresh();
  if (left > 0)
    Inform(this, QStringLiteral("还有%1个目标未能学习").arg(left));
}

}  // namespace qzv::ui
