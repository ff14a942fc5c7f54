#include "ui/task_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/set_task.h"
#include "observation/station_name.h"
#include "observation/task_file.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

namespace {

const char* const kTaskTitles[] = {"点名", "观测内容", "棱镜高", "棱镜号"};

// A prism height typed into the task: a plain number of metres a pole or a
// tripod can carry.
bool PrismHeightValid(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty())
    return false;
  bool point = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '-' && i == 0)
      continue;
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9')
      return false;
  }
  const double value = StrToFloatX(t);
  return value >= -10 && value <= 100;
}

std::string& Field(TaskRow& row, int col) {
  switch (col) {
    case 0:
      return row.name;
    case 1:
      return row.code;
    case 2:
      return row.prismHeight;
    default:
      return row.prismName;
  }
}

}  // namespace

// ---- the grid ----

TaskGridModel::TaskGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int TaskGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TaskGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 4;
}

QVariant TaskGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    TaskRow row = rows_[index.row()];
    return Q(Field(row, index.column()));
  }
  if (role == Qt::TextAlignmentRole && index.column() == 0) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant TaskGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Horizontal)
    return QString::fromUtf8(kTaskTitles[section]);
  return section + 1;
}

Qt::ItemFlags TaskGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() != 1)
    flags |= Qt::ItemIsEditable;  // the code comes from the editor
  return flags;
}

bool TaskGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole)
    return false;
  std::string text = Trim(S(value.toString()));
  const std::string error = SeparatorFreeError(kTaskTitles[index.column()], text);
  if (!error.empty()) {
    emit editRefused(Q(error));
    return false;
  }
  if (index.column() == 0)
    text = ToUpperAscii(text);
  if (index.column() == 2 && !PrismHeightValid(text)) {
    emit editRefused(QStringLiteral("棱镜高应为-10到100之间的数，现为“%1”").arg(Q(text)));
    return false;
  }
  Field(rows_[index.row()], index.column()) = text;
  emit dataChanged(index, index);
  return true;
}

void TaskGridModel::SetRows(TaskGrid rows) {
  beginResetModel();
  rows_ = std::move(rows);
  if (rows_.empty())
    rows_.push_back({});
  endResetModel();
}

void TaskGridModel::SetRow(int row, const TaskRow& values) {
  if (row < 0 || row >= rowCount())
    return;
  rows_[row] = values;
  emit dataChanged(index(row, 0), index(row, 3));
}

// ---- the page ----

TaskPage::TaskPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetTask"));
  auto* layout = new QVBoxLayout(this);

  // Set navigation.
  auto* nav = new QHBoxLayout;
  currentSetLabel_ = MakeLabel(this, "LblCrntSetNum", QStringLiteral("当前第1"));
  setCountLabel_ = MakeLabel(this, "LblSetsSum", QStringLiteral("/0个测回"));
  QFont big = currentSetLabel_->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  currentSetLabel_->setFont(big);
  setCountLabel_->setFont(big);
  auto* previous = MakeButton(this, "SpeedButton1", QStringLiteral("←"), QStringLiteral("上一测回"));
  auto* next = MakeButton(this, "SpeedButton2", QStringLiteral("→"), QStringLiteral("下一测回"));
  auto* replace =
      MakeButton(this, "SpeedButton3", QStringLiteral("√"), QStringLiteral("用表格内容替换当前测回"));
  auto* remove = MakeButton(this, "SpeedButton4", QStringLiteral("÷"), QStringLiteral("删除当前测回"));
  auto* addSet = MakeButton(this, "btnAdd1Set", QStringLiteral("添加1测回"));
  filePanelButton_ = MakeButton(this, "Button6", QStringLiteral("︾"), QStringLiteral("任务文件"));
  for (QWidget* w : std::initializer_list<QWidget*>{currentSetLabel_, setCountLabel_, previous, next, replace,
                                                    remove, addSet}) {
    nav->addWidget(w);
  }
  nav->addStretch();
  nav->addWidget(filePanelButton_);
  layout->addLayout(nav);

  // Task files.
  filePanel_ = new QWidget(this);
  auto* files = new QHBoxLayout(filePanel_);
  files->setContentsMargins(0, 0, 0, 0);
  auto* openTask = MakeButton(filePanel_, "Button17", QStringLiteral("打开任务"));
  auto* saveTask = MakeButton(filePanel_, "Button14", QStringLiteral("保存当前任务"));
  auto* clearTask = MakeButton(filePanel_, "Button13", QStringLiteral("删除当前定义任务"));
  files->addWidget(openTask);
  files->addWidget(saveTask);
  files->addWidget(clearTask);
  files->addStretch();
  filePanel_->setVisible(false);
  layout->addWidget(filePanel_);

  auto* body = new QHBoxLayout;
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("SGRD_1setTask"));
  grid_->setModel(&model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->verticalHeader()->setDefaultSectionSize(kTouchHeight - 6);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  body->addWidget(grid_, 3);

  // The target editor.
  auto* editor = new QWidget(this);
  auto* form = new QGridLayout(editor);
  targetNameEdit_ = MakeEdit(editor, "Edit11", QString(), 16);
  directionBox_ = MakeCheckBox(editor, "CheckBox3", QStringLiteral("方向值"), true);
  zenithDistanceBox_ = MakeCheckBox(editor, "CheckBox4", QStringLiteral("天顶距，斜距读"), true);
  readingsSpin_ = MakeSpin(editor, "Edit7", 0, 9, 1);
  prismHeightEdit_ = MakeEdit(editor, "Edit22", QStringLiteral("1.5"), 8);
  prismNameBox_ = new QComboBox(editor);
  prismNameBox_->setObjectName(QStringLiteral("cmbPrismName"));
  prismNameBox_->setEditable(true);
  prismNameBox_->setMinimumHeight(kTouchHeight - 8);
  prismNameBox_->setEditText(QStringLiteral("1"));
  auto* prismButton =
      MakeButton(editor, "Button34", QStringLiteral("镜号"), QStringLiteral("取仪器棱镜库的棱镜名"));
  batchBox_ = MakeCheckBox(editor, "CheckBox14", QStringLiteral("批"), false);
  batchBox_->setToolTip(QStringLiteral("观测内容写入所有目标"));
  int r = 0;
  form->addWidget(new QLabel(QStringLiteral("目标点名"), editor), r, 0);
  form->addWidget(targetNameEdit_, r++, 1, 1, 2);
  form->addWidget(directionBox_, r, 0);
  form->addWidget(batchBox_, r++, 1);
  form->addWidget(zenithDistanceBox_, r, 0);
  auto* count = new QHBoxLayout;
  count->addWidget(readingsSpin_);
  count->addWidget(new QLabel(QStringLiteral("次"), editor));
  form->addLayout(count, r++, 1);
  form->addWidget(new QLabel(QStringLiteral("镜高"), editor), r, 0);
  form->addWidget(prismHeightEdit_, r++, 1);
  form->addWidget(prismButton, r, 0);
  form->addWidget(prismNameBox_, r++, 1);
  auto* rows = new QGridLayout;
  auto* addTarget = MakeButton(editor, "BtnAdd1Tgt", QStringLiteral("+"), QStringLiteral("添加目标"));
  auto* deleteTarget = MakeButton(editor, "BtnDel1Tgt", QStringLiteral("-"), QStringLiteral("删除目标"));
  auto* moveUp = MakeButton(editor, "BtnMovetgtPre", QStringLiteral("↑"), QStringLiteral("目标上移"));
  auto* moveDown = MakeButton(editor, "btnMovetgtpost", QStringLiteral("↓"), QStringLiteral("目标下移"));
  auto* selectUp = MakeButton(editor, "Button31", QStringLiteral("▲"), QStringLiteral("选择上一目标"));
  auto* selectDown = MakeButton(editor, "Button30", QStringLiteral("▼"), QStringLiteral("选择下一目标"));
  rows->addWidget(addTarget, 0, 0);
  rows->addWidget(deleteTarget, 0, 1);
  rows->addWidget(moveUp, 1, 0);
  rows->addWidget(moveDown, 1, 1);
  rows->addWidget(selectUp, 2, 0);
  rows->addWidget(selectDown, 2, 1);
  form->addLayout(rows, r++, 0, 1, 2);
  form->setRowStretch(r, 1);
  body->addWidget(editor, 2);
  layout->addLayout(body, 1);

  editControls_ = {previous,      next,
                   replace,       remove,
                   addSet,        openTask,
                   saveTask,      clearTask,
                   grid_,         addTarget,
                   deleteTarget,  moveUp,
                   moveDown,      selectUp,
                   selectDown,    batchBox_,
                   prismButton,   targetNameEdit_,
                   directionBox_, zenithDistanceBox_,
                   readingsSpin_, prismHeightEdit_,
                   prismNameBox_};

  connect(addSet, &QPushButton::clicked, this, &TaskPage::AddSet);
  connect(replace, &QPushButton::clicked, this, &TaskPage::ReplaceSet);
  connect(remove, &QPushButton::clicked, this, &TaskPage::RemoveSet);
  connect(previous, &QPushButton::clicked, this, &TaskPage::PreviousSet);
  connect(next, &QPushButton::clicked, this, &TaskPage::NextSet);
  connect(addTarget, &QPushButton::clicked, this, &TaskPage::AddTarget);
  connect(deleteTarget, &QPushButton::clicked, this, &TaskPage::DeleteTarget);
  connect(moveUp, &QPushButton::clicked, this, [this] { MoveTarget(-1); });
  connect(moveDown, &QPushButton::clicked, this, [this] { MoveTarget(1); });
  connect(selectUp, &QPushButton::clicked, this, [this] { MoveSelection(-1); });
  connect(selectDown, &QPushButton::clicked, this, [this] { MoveSelection(1); });
  connect(batchBox_, &QCheckBox::clicked, this, &TaskPage::SetCodeForAll);
  connect(prismButton, &QPushButton::clicked, this, &TaskPage::PrismNamesFromLibrary);
  connect(clearTask, &QPushButton::clicked, this, &TaskPage::ClearTask);
  connect(openTask, &QPushButton::clicked, this, [this] {
    const QString path = chooseFile ? chooseFile(false)
                                    : QFileDialog::getOpenFileName(
                                          this, QStringLiteral("打开测回任务"), Q(state_.ProjectDir()),
                                          QStringLiteral("测回任务 (*.tsk *.tk*);;所有文件 (*)"));
    if (!path.isEmpty())
      OpenTaskFile(S(path));
  });
  connect(saveTask, &QPushButton::clicked, this, [this] { SaveTask({}); });
  connect(filePanelButton_, &QPushButton::clicked, this, [this] {
    filePanel_->setVisible(!filePanel_->isVisible());
    filePanelButton_->setText(filePanel_->isVisible() ? QStringLiteral("︽") : QStringLiteral("︾"));
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TaskPage::RowSelected);
  connect(&model_, &TaskGridModel::editRefused, this, [this](const QString& reason) { Warn(this, reason); });
  connect(directionBox_, &QCheckBox::clicked, this, &TaskPage::WriteRowFromEditor);
  connect(zenithDistanceBox_, &QCheckBox::clicked, this, &TaskPage::ZenithBoxClicked);
  connect(readingsSpin_, &QSpinBox::valueChanged, this, &TaskPage::WriteRowFromEditor);
  connect(targetNameEdit_, &QLineEdit::textEdited, this, &TaskPage::WriteRowFromEditor);
  connect(prismHeightEdit_, &QLineEdit::textEdited, this, &TaskPage::WriteRowFromEditor);
  connect(prismNameBox_, &QComboBox::currentTextChanged, this, &TaskPage::WriteRowFromEditor);
  connect(&state_, &MainState::runStateChanged, this, &TaskPage::UpdateEnabled);
  connect(&state_, &MainState::documentChanged, this, &TaskPage::ShowSetLabels);
  // The prism library may have been edited in the instrument form.
  connect(&state_, &MainState::connectionChanged, this, &TaskPage::PrismNamesFromLibrary);
  PrismNamesFromLibrary();
  ShowSetLabels();
  SelectRow(0);
}

void TaskPage::ShowSettings(const MainSettings& s) {
  showingRow_ = true;
  directionBox_->setChecked(s.editorDirection);
  zenithDistanceBox_->setChecked(s.editorZenithDistance);
  readingsSpin_->setValue(std::clamp(static_cast<int>(StrToFloatX(s.editorReadings)), 0, 9));
  rememberedReadings_ = std::max(1, readingsSpin_->value());
  readingsSpin_->setReadOnly(!s.editorZenithDistance);
  prismHeightEdit_->setText(Q(s.editorPrismHeight));
  prismNameBox_->setEditText(Q(s.editorPrismName));
  showingRow_ = false;
}

void TaskPage::CollectSettings(MainSettings& s) const {
  s.editorDirection = directionBox_->isChecked();
  s.editorZenithDistance = zenithDistanceBox_->isChecked();
  s.editorReadings = std::to_string(readingsSpin_->value());
  s.editorPrismHeight = Trim(S(prismHeightEdit_->text()));
  s.editorPrismName = Trim(S(prismNameBox_->currentText()));
  for (std::string* text : {&s.editorPrismHeight, &s.editorPrismName}) {
    if (!SeparatorFreeError("", *text).empty())
      text->clear();
  }
}

int TaskPage::SelectedRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TaskPage::SelectRow(int row) {
  if (row < 0 || row >= model_.rowCount())
    return;
  grid_->setCurrentIndex(model_.index(row, 0));
  grid_->selectRow(row);
}

TaskRow TaskPage::EditorRow() const {
  TaskRow row;
  row.name = ToUpperAscii(Trim(S(targetNameEdit_->text())));
  const int readings = zenithDistanceBox_->isChecked() ? readingsSpin_->value() : 0;
  row.code = EditorCode(directionBox_->isChecked(), zenithDistanceBox_->isChecked(), std::max(0, readings));
  row.prismHeight = Trim(S(prismHeightEdit_->text()));
  row.prismName = Trim(S(prismNameBox_->currentText()));
  return row;
}

void TaskPage::RowSelected() {
  const int row = SelectedRow();
  if (row < 0)
    return;
  const TaskRow& values = model_.rows()[row];
  showingRow_ = true;
  targetNameEdit_->setText(Q(values.name));
  prismHeightEdit_->setText(Q(values.prismHeight));
  prismNameBox_->setEditText(Q(values.prismName));
  const std::string code = values.code;
  if (!code.empty()) {
    directionBox_->setChecked(code[0] == '1');
    zenithDistanceBox_->setChecked(code.size() > 1 && code[1] == '1');
    if (code.size() > 2 && code[2] >= '0' && code[2] <= '9')
      readingsSpin_->setValue(code[2] - '0');
  }
  readingsSpin_->setReadOnly(!zenithDistanceBox_->isChecked());
  showingRow_ = false;
}

void TaskPage::WriteRowFromEditor() {
  if (showingRow_)
    return;
  const int row = SelectedRow();
  if (row < 0)
    return;
  TaskRow values = EditorRow();
  for (const std::string* text : {&values.name, &values.prismHeight, &values.prismName}) {
    if (!SeparatorFreeError("", *text).empty()) {
      Warn(this, QStringLiteral("目标点名、棱镜高和棱镜号中不能有逗号“,”"));
      RowSelected();
      return;
    }
  }
  model_.SetRow(row, values);
}

void TaskPage::ZenithBoxClicked(bool checked) {
  showingRow_ = true;
  if (checked) {
    readingsSpin_->setValue(std::max(1, rememberedReadings_));
  } else {
    rememberedReadings_ = readingsSpin_->value();
    readingsSpin_->setValue(0);
  }
  readingsSpin_->setReadOnly(!checked);
  showingRow_ = false;
  WriteRowFromEditor();
}

void TaskPage::SetCodeForAll() {
  const std::string code = EditorRow().code;
  TaskGrid rows = model_.rows();
  for (TaskRow& row : rows)
    row.code = code;
  const int selected = SelectedRow();
  model_.SetRows(rows);
  SelectRow(std::max(0, selected));
}

void TaskPage::PrismNamesFromLibrary() {
  const QString current = prismNameBox_->currentText();
  showingRow_ = true;
  prismNameBox_->clear();
  for (const std::string& name : state_.doc.prismNames)
    prismNameBox_->addItem(Q(name));
  prismNameBox_->setEditText(current);
  showingRow_ = false;
}

void TaskPage::AddTarget() {
  if (prismNameBox_->count() == 0)
    prismNameBox_->addItem(QStringLiteral("1"));
  TaskGrid rows = model_.rows();
  TaskRow row = rows.empty() ? EditorRow() : rows.back();
  row.name = NextName(S(targetNameEdit_->text()), 1);
  int prism = prismNameBox_->currentIndex() + 1;
  if (prism >= prismNameBox_->count() || prism < 0)
    prism = 0;
  row.prismName = S(prismNameBox_->itemText(prism));
  for (const std::string* text : {&row.name, &row.prismName}) {
    if (!SeparatorFreeError("", *text).empty())
      return;
  }
  rows.push_back(row);
  showingRow_ = true;
  targetNameEdit_->setText(Q(row.name));
  showingRow_ = false;
  model_.SetRows(rows);
  SelectRow(static_cast<int>(rows.size()) - 1);
}

void TaskPage::DeleteTarget() {
  const int row = SelectedRow();
  TaskGrid rows = model_.rows();
  if (rows.size() < 2 || row < 0)
    return;
  rows.erase(rows.begin() + row);
  model_.SetRows(rows);
  SelectRow(std::min(row, static_cast<int>(rows.size()) - 1));
}

void TaskPage::MoveTarget(int step) {
  const int row = SelectedRow();
  const int other = row + step;
  TaskGrid rows = model_.rows();
  if (row < 0 || other < 0 || other >= static_cast<int>(rows.size()))
    return;
  std::swap(rows[row], rows[other]);
  model_.SetRows(rows);
  SelectRow(other);
}

void TaskPage::MoveSelection(int step) {
  const int row = std::clamp(SelectedRow() + step, 0, model_.rowCount() - 1);
  SelectRow(row);
}

bool TaskPage::ValidateGrid() {
  TaskGrid rows = model_.rows();
  const StringList messages = ValidateTaskNames(rows, state_.doc.recording.stationName);
  for (const std::string& message : messages)
    Inform(this, Q(message));
  const int selected = SelectedRow();
  model_.SetRows(rows);
  SelectRow(std::max(0, selected));
  for (const TaskRow& row : rows) {
    if (!PrismHeightValid(row.prismHeight)) {
      Warn(this, QStringLiteral("目标%1的棱镜高“%2”不是有效的数").arg(Q(row.name), Q(row.prismHeight)));
      return false;
    }
    // Only what the station file can hold goes into the task.
    const std::string rowError = TaskRowError(row);
    if (!rowError.empty()) {
      Warn(this, Q(rowError));
      return false;
    }
  }
  return true;
}

void TaskPage::AddSet() {
  if (!ValidateGrid())
    return;
  state_.doc.task.InsertAfterCurrent(
      BuildSetFromGrid(model_.rows(), state_.doc.recording.stationName, state_.doc.pointNames));
  ShowSetLabels();
}

void TaskPage::ReplaceSet() {
  if (!ValidateGrid())
    return;
  state_.doc.task.ReplaceCurrent(
      BuildSetFromGrid(model_.rows(), state_.doc.recording.stationName, state_.doc.pointNames));
  ShowSetLabels();
}

void TaskPage::RemoveSet() {
  if (state_.doc.task.Empty())
    return;
  state_.doc.task.RemoveCurrent();
  ShowCurrentSetRows();
}

void TaskPage::PreviousSet() {
  if (state_.doc.task.Empty())
    return;
  state_.doc.task.Previous();
  ShowCurrentSetRows();
}

void TaskPage::NextSet() {
  if (state_.doc.task.Empty())
    return;
  state_.doc.task.Next();
  ShowCurrentSetRows();
}

void TaskPage::ShowCurrentSetRows() {
  if (!state_.doc.task.Empty()) {
    model_.SetRows(TaskGridOfSet(state_.doc.task.CurrentSet()));
    SelectRow(0);
  }
  ShowSetLabels();
}

void TaskPage::ShowTask() {
  ShowCurrentSetRows();
}

void TaskPage::ShowSetLabels() {
  const SetTask& task = state_.doc.task;
  currentSetLabel_->setText(Q(CurrentSetCaption(task)));
  setCountLabel_->setText(Q(SetCountCaption(task)));
  const bool supplementary = IsSupplementarySet(state_.doc.supplementary, task.CurrentNumber());
  currentSetLabel_->setStyleSheet(supplementary ? QStringLiteral("color: red;") : QString());
}

void TaskPage::ClearTask() {
  if (!ClearTaskAsked(state_.prompts(), state_.doc.task))
    return;
  model_.SetRows({TaskRow{}});
  SelectRow(0);
  ShowSetLabels();
}

bool TaskPage::OpenTaskFile(const std::string& path) {
  TaskFile file;
  std::string error;
  if (!LoadTaskFile(path, file, error)) {
    Warn(this, error.empty() ? QStringLiteral("无法读取测回任务文件 %1").arg(Q(path))
                             : QStringLiteral("无法读取测回任务文件：%1").arg(Q(error)));
    return false;
  }
  // A station name the station files cannot hold is refused here, not
  // only when the measurement starts.
  const std::string nameError = StationNameError(Trim(file.stationName));
  if (!Trim(file.stationName).empty() && !nameError.empty()) {
    Warn(this, QStringLiteral("测回任务文件 %1 的测站名“%2”不能使用：%3")
                   .arg(Q(path), Q(file.stationName), Q(nameError)));
    return false;
  }
  UseTaskFile(std::move(file), state_.doc.task, state_.doc.recording.stationName, state_.doc.pointNames);
  state_.doc.recording.stationNameEdit = state_.doc.recording.stationName;
  ShowCurrentSetRows();
  emit state_.documentChanged();
  return true;
}

bool TaskPage::SaveTask(const std::string& path) {
  std::string target = path;
  if (target.empty()) {
    const QString chosen =
        chooseFile ? chooseFile(true)
                   : QFileDialog::getSaveFileName(this, QStringLiteral("保存测回任务"),
                                                  Q(state_.ProjectDir()), QStringLiteral("测回任务 (*.tsk)"));
    if (chosen.isEmpty())
      return false;
    target = S(chosen);
  }
  TaskFile file{state_.doc.recording.stationName, state_.doc.task.Sets()};
  const std::string error = SaveTaskFile(target, file);
  if (!error.empty()) {
    Warn(this, Q(error));
    return false;
  }
  return true;
}

void TaskPage::UpdateEnabled() {
  const bool free = !state_.Running();
  for (QWidget* control : editControls_)
    control->setEnabled(free);
}

}  // namespace qzv::ui
