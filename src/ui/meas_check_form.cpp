#include "ui/meas_check_form.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/text.h"
#include "station/station_file.h"
#include "ui/code_grid_model.h"
#include "ui/form_widgets.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

namespace {

constexpr int kLabelColumnWidth = 40;

int Index(CheckGridId id) {
  return static_cast<int>(id);
}

QLabel* ColouredLabel(QWidget* parent, const QString& text, const QColor& colour) {
  auto* label = new QLabel(text, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

}  // namespace

std::function<void(Tmeaschk_frm&)>& Tmeaschk_frm::BeforeShow() {
  static std::function<void(Tmeaschk_frm&)> hook;
  return hook;
}

MeasCheckOutcome Tmeaschk_frm::Run(QWidget* parent, const MeasCheckRequest& request) {
  Tmeaschk_frm form(request, parent);
  if (BeforeShow())
    BeforeShow()(form);
  form.exec();
  return form.Outcome();
}

Tmeaschk_frm::Tmeaschk_frm(const MeasCheckRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), model_(request.limits), lastDir_(request.lastDir) {
  setObjectName(QStringLiteral("measchk_frm"));
  setWindowTitle(QStringLiteral("测站数据检查"));
  setModal(true);
  models_.resize(kCheckGridCount, nullptr);
  views_.resize(kCheckGridCount, nullptr);
  reobsBoxes_.resize(kCheckGridCount, nullptr);

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(MakeDirectionPage(), QStringLiteral("方向值"));
  pages_->addTab(MakeZenithPage(), QStringLiteral("天顶距离"));
  pages_->addTab(MakeRawPage(), QStringLiteral("原始数据"));
  pages_->addTab(MakeTextPage(), QStringLiteral("观测文件"));
  layout->addWidget(pages_);
  auto* closeRow = new QHBoxLayout;
  closeRow->addStretch();
  QPushButton* close = MakeButton(this, "btnClose", QStringLiteral("关闭"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  closeRow->addWidget(close);
  layout->addLayout(closeRow);

  SetText(request.lines);
  if (!request.lines.empty())
    ParseText();
  if (request.setIndex >= 0) {
    model_.ShowSet2C(request.setIndex);
    models_[Index(CheckGridId::set2C)]->Refresh();
    dirPages_->setCurrentIndex(0);
  }
  resize(800, 560);
}

Tmeaschk_frm::~Tmeaschk_frm() = default;

QWidget* Tmeaschk_frm::MakeGridPage(CheckGridId id, const char* gridName, const char* boxName,
                                    QWidget* extra) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  if (boxName != nullptr) {
    QCheckBox* box = MakeCheckBox(page, boxName, QStringLiteral("重测"), false);
    reobsBoxes_[Index(id)] = box;
    connect(box, &QCheckBox::clicked, this, [this, id](bool ticked) { ReobsClicked(id, ticked); });
    top->addWidget(box);
  }
  if (extra != nullptr)
    top->addWidget(extra);
  top->addStretch();
  layout->addLayout(top);

  auto* view = new QTableView(page);
  view->setObjectName(QString::fromLatin1(gridName));
  auto* model = new CodeGridModel(model_.Grid(id), view);
  view->setModel(model);
  view->verticalHeader()->hide();
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectItems);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->setDefaultSectionSize(kTouchHeight - 12);
  models_[Index(id)] = model;
  views_[Index(id)] = view;
  connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, id](const QModelIndex&, const QModelIndex&) { CellSelected(id); });
  connect(model, &QAbstractItemModel::modelReset, view, [view, id] {
    if (id != CheckGridId::raw)
      view->setColumnWidth(0, kLabelColumnWidth);
  });
  layout->addWidget(view);
  return page;
}

QWidget* Tmeaschk_frm::MakeDirectionPage() {
  dirPages_ = new QTabWidget;
  dirPages_->setObjectName(QStringLiteral("PageControl2"));
  dirPages_->addTab(MakeGridPage(CheckGridId::set2C, "sgrd_2c1", nullptr), QStringLiteral("方向间2C"));
  dirPages_->addTab(MakeGridPage(CheckGridId::twoC, "sgrd_2c", "chk_rpt2C"), QStringLiteral("测回间2C"));
  dirPages_->addTab(MakeGridPage(CheckGridId::direction, "sgrd_dir", "chk_rptDir"),
                    QStringLiteral("测回方向"));

  auto* tasks = new QWidget;
  auto* layout = new QVBoxLayout(tasks);
  auto* row = new QHBoxLayout;
  confirmButton_ = MakeButton(tasks, "btn_CfgRptDir1", QStringLiteral("(确认)补测任务"),
                              QStringLiteral("根据当前数据状态和限差分析"));
  addTasksBox_ = MakeCheckBox(tasks, "CheckBox6", QStringLiteral("添加补测任务"), false);
  addTasksBox_->setToolTip(QStringLiteral("添加到当前测回任务中"));
  row->addWidget(confirmButton_);
  row->addWidget(addTasksBox_);
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(new QLabel(
      QStringLiteral("根据当前数据状态和限差分析；确认后更新数据才有效；添加到当前测回任务中"), tasks));
  taskMemo_ = new QPlainTextEdit(tasks);
  taskMemo_->setObjectName(QStringLiteral("Memo2"));
  taskMemo_->setReadOnly(true);
  layout->addWidget(taskMemo_);
  connect(confirmButton_, &QPushButton::clicked, this, &Tmeaschk_frm::Confirm);
  dirPages_->addTab(tasks, QStringLiteral("任务"));
  dirPages_->setCurrentIndex(1);
  return dirPages_;
}

QWidget* Tmeaschk_frm::MakeZenithPage() {
  zenPages_ = new QTabWidget;
  zenPages_->setObjectName(QStringLiteral("PageControl3"));
  zenPages_->addTab(MakeGridPage(CheckGridId::indexError, "sgrd_Zi", "chk_rptZi"), QStringLiteral("指标差"));
  zenPages_->addTab(MakeGridPage(CheckGridId::zenith, "sgrd_Z", "chk_rptZ"), QStringLiteral("天顶距"));
  zenPages_->addTab(MakeGridPage(CheckGridId::distance, "sgrd_D", "chk_rptDist"), QStringLiteral("斜距"));
  QPushButton* update = MakeButton(nullptr, "Button6", QStringLiteral("更新"));
  connect(update, &QPushButton::clicked, this, [this] {
    model_.FillHorizDistances();
    models_[Index(CheckGridId::horizDist)]->Refresh();
    models_[Index(CheckGridId::heightDiff)]->Refresh();
  });
  zenPages_->addTab(MakeGridPage(CheckGridId::horizDist, "sgrd_plane", nullptr, update),
                    QStringLiteral("平距"));
  zenPages_->addTab(MakeGridPage(CheckGridId::heightDiff, "sgrd_height", nullptr), QStringLiteral("高差"));
  return zenPages_;
}

QWidget* Tmeaschk_frm::MakeRawPage() {
  auto* controls = new QWidget;
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("测回"), controls));
  setNumber_ = MakeSpin(controls, "Edit2", 1, 1, 1);
  row->addWidget(setNumber_);
  discardSetBox_ = MakeCheckBox(controls, "CheckBox1", QStringLiteral("测回作废"), false);
  discardValueBox_ = MakeCheckBox(controls, "CheckBox2", QStringLiteral("观测值作废"), false);
  row->addWidget(discardSetBox_);
  row->addWidget(discardValueBox_);
  const struct {
    const char* name;
    const char* caption;
    int column;
  } switches[] = {{"CheckBox3", "方向值", kRawDirection},
                  {"CheckBox4", "天顶距", kRawZenith},
                  {"CheckBox5", "斜距", kRawDistance}};
  for (const auto& s : switches) {
    QCheckBox* box = MakeCheckBox(controls, s.name, QString::fromUtf8(s.caption), true);
    const int column = s.column;
    connect(box, &QCheckBox::toggled, this,
            [this, column](bool shown) { views_[Index(CheckGridId::raw)]->setColumnHidden(column, !shown); });
    row->addWidget(box);
  }
  row->addWidget(new QLabel(QStringLiteral("仪高"), controls));
  instHeightEdit_ = MakeEdit(controls, "Edit1", QString());
  instHeightEdit_->setMaximumWidth(100);
  row->addWidget(instHeightEdit_);
  row->addWidget(new QLabel(QStringLiteral("测站名"), controls));
  stationNameEdit_ = MakeEdit(controls, "edtStnname", QString());
  stationNameEdit_->setMaximumWidth(140);
  row->addWidget(stationNameEdit_);

  connect(setNumber_, &QSpinBox::valueChanged, this, [this] { ShowRawSet(); });
  connect(discardSetBox_, &QCheckBox::clicked, this, [this](bool ticked) {
    model_.DiscardShownSet(ticked);
    stationDirty_ = true;
  });
  connect(discardValueBox_, &QCheckBox::clicked, this, &Tmeaschk_frm::DiscardValueClicked);
  connect(instHeightEdit_, &QLineEdit::textEdited, this, &Tmeaschk_frm::InstHeightEdited);
  return MakeGridPage(CheckGridId::raw, "sgrd_Setdata", nullptr, controls);
}

QWidget* Tmeaschk_frm::MakeTextPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* buttons = new QHBoxLayout;
  QPushButton* check = MakeButton(page, "btnCHK", QStringLiteral("检查↑"));
  QPushButton* update = MakeButton(page, "btnCHK1", QStringLiteral("更新↓"));
  QPushButton* open = MakeButton(page, "Button4", QStringLiteral("打开"));
  QPushButton* save = MakeButton(page, "Button1", QStringLiteral("另存"));
  QPushButton* clear = MakeButton(page, "Button3", QStringLiteral("清空"));
  legendButton_ = MakeButton(page, "Button2", QStringLiteral("显︾"));
  QPalette palette = legendButton_->palette();
  palette.setColor(QPalette::ButtonText, Qt::blue);
  legendButton_->setPalette(palette);
  for (QPushButton* b : {check, update, open, save, clear, legendButton_})
    buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  legendPanel_ = new QWidget(page);
  legendPanel_->setObjectName(QStringLiteral("legendPanel"));
  auto* legend = new QHBoxLayout(legendPanel_);
  legend->addWidget(new QLabel(QStringLiteral("数据标识代码与颜色:"), legendPanel_));
  legend->addWidget(ColouredLabel(legendPanel_, QStringLiteral("0-正常"), Qt::black));
  legend->addWidget(ColouredLabel(legendPanel_, QStringLiteral(",254-超限"), QColor(255, 0, 255)));
  legend->addWidget(ColouredLabel(legendPanel_, QStringLiteral("10-超限但接受"), QColor(137, 222, 33)));
  legend->addWidget(ColouredLabel(legendPanel_, QStringLiteral(",210-合限但不接受"), Qt::blue));
  legend->addWidget(ColouredLabel(legendPanel_, QStringLiteral(",255-废弃"), Qt::red));
  legend->addStretch();
  legendPanel_->hide();
  layout->addWidget(legendPanel_);

  textMemo_ = new QPlainTextEdit(page);
  textMemo_->setObjectName(QStringLiteral("Memo1"));
  textMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(textMemo_);

  connect(check, &QPushButton::clicked, this, &Tmeaschk_frm::LoadStation);
  connect(update, &QPushButton::clicked, this, &Tmeaschk_frm::UpdateText);
  connect(open, &QPushButton::clicked, this, &Tmeaschk_frm::OpenFile);
  connect(save, &QPushButton::clicked, this, &Tmeaschk_frm::SaveAs);
  connect(clear, &QPushButton::clicked, this, [this] { textMemo_->clear(); });
  connect(legendButton_, &QPushButton::clicked, this, &Tmeaschk_frm::ToggleLegend);
  connect(textMemo_, &QPlainTextEdit::textChanged, this, &Tmeaschk_frm::TextEdited);
  return page;
}

StringList Tmeaschk_frm::TextLines() const {
  StringList lines;
  const QStringList text = textMemo_->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : text)
    lines.push_back(S(line));
  while (!lines.empty() && Trim(lines.back()).empty())
    lines.pop_back();
  return lines;
}

void Tmeaschk_frm::SetText(const StringList& lines) {
  settingText_ = true;
  textMemo_->setPlainText(Q(JoinList(lines, "\n")));
  settingText_ = false;
}

void Tmeaschk_frm::TextEdited() {
  if (!settingText_)
    textDirty_ = true;
}

void Tmeaschk_frm::LoadStation() {
  if (stationDirty_ &&
      !AskYesNo(this, QStringLiteral("检查"),
                QStringLiteral("原始数据的修改尚未“更新↓”到观测文件，重新检查将放弃这些修改。继续吗？")))
    return;
  ParseText();
}

void Tmeaschk_frm::ParseText() {
  const std::string error = model_.Load(TextLines(), request_.fileName);
  if (!error.empty()) {
    Warn(this, QStringLiteral("测站数据有误，未检查：\n") + Q(error));
    return;
  }
  stationLoaded_ = true;
  stationDirty_ = false;
  setWindowTitle(Q(model_.Caption()));
  stationNameEdit_->setText(Q(model_.StationName()));
  RefreshGrids();
}

void Tmeaschk_frm::RefreshGrids() {
  for (CodeGridModel* model : models_)
    model->Refresh();
  {
    const QSignalBlocker block(setNumber_);
    setNumber_->setMaximum(std::max(model_.SetCount(), 1));
    setNumber_->setValue(model_.ShownSet() + 1 > 0 ? model_.ShownSet() + 1 : 1);
  }
  ShowRawSet();
  for (QCheckBox* box : reobsBoxes_) {
    if (box != nullptr)
      box->setChecked(false);
  }
}

void Tmeaschk_frm::ShowRawSet() {
  if (!model_.ShowRawSet(setNumber_->value() - 1))
    return;
  models_[Index(CheckGridId::raw)]->Refresh();
  const QSignalBlocker blockSet(discardSetBox_);
  discardSetBox_->setChecked(model_.ShownSetDiscarded());
  const QSignalBlocker blockValue(discardValueBox_);
  discardValueBox_->setChecked(false);
  instHeightEdit_->setText(Q(model_.ShownInstHeight()));
  ShowValidity(instHeightEdit_, true);
}

void Tmeaschk_frm::CellSelected(CheckGridId id) {
  const QModelIndex current = views_[Index(id)]->currentIndex();
  if (!current.isValid())
    return;
  const int col = CodeGridModel::GridCol(current);
  const int row = CodeGridModel::GridRow(current);
  if (id == CheckGridId::raw) {
    const QSignalBlocker block(discardValueBox_);
    discardValueBox_->setChecked(model_.RawValueDiscarded(col, row));
    return;
  }
  QCheckBox* box = reobsBoxes_[Index(id)];
  if (box == nullptr || col < 1)
    return;
  // Setting the box here changes no code: only a click does.
  const QSignalBlocker block(box);
  box->setChecked(model_.ReobsTicked(id, col, row));
}

void Tmeaschk_frm::ReobsClicked(CheckGridId id, bool ticked) {
  const QModelIndex current = views_[Index(id)]->currentIndex();
  if (!current.isValid())
    return;
  if (model_.ToggleReobs(id, CodeGridModel::GridCol(current), CodeGridModel::GridRow(current), ticked))
    emit models_[Index(id)]->dataChanged(current, current);
}

void Tmeaschk_frm::Confirm() {
  const CheckConfirmation confirmation = model_.Confirm();
  for (const std::string& message : confirmation.messages)
    Inform(this, Q(message));
  if (!model_.PendingSets().empty())
    taskMemo_->setPlainText(Q(JoinList(model_.TaskText(), "\n")));
}

void Tmeaschk_frm::DiscardValueClicked(bool ticked) {
  const QModelIndex current = views_[Index(CheckGridId::raw)]->currentIndex();
  if (!current.isValid())
    return;
  model_.DiscardRawValue(CodeGridModel::GridCol(current), CodeGridModel::GridRow(current), ticked);
  stationDirty_ = true;
  models_[Index(CheckGridId::raw)]->Refresh();
  views_[Index(CheckGridId::raw)]->setCurrentIndex(current);
}

void Tmeaschk_frm::InstHeightEdited(const QString& text) {
  const std::string error = model_.SetShownInstHeight(S(text));
  ShowValidity(instHeightEdit_, error.empty());
  instHeightEdit_->setToolTip(Q(error));
  if (error.empty())
    stationDirty_ = true;
}

void Tmeaschk_frm::UpdateText() {
  if (!stationLoaded_)
    return;
  SetText(model_.StationLines());
  textDirty_ = true;
  stationDirty_ = false;
}

void Tmeaschk_frm::OpenFile() {
  const QString path = chooseFile
                           ? chooseFile(false)
                           : QFileDialog::getOpenFileName(this, QStringLiteral("打开测站文件"), Q(lastDir_),
                                                          QStringLiteral("测站文件 (*.txt);;所有文件 (*)"));
  if (path.isEmpty())
    return;
  const std::optional<StringList> lines = ReadTextLines(S(path));
  if (!lines) {
    Warn(this, QStringLiteral("文件无法读取：") + path);
    return;
  }
  SetText(*lines);
  textDirty_ = false;
}

void Tmeaschk_frm::SaveAs() {
  const StringList lines = TextLines();
  // Only a text that reads back as a station is saved.
  const Parsed<StationContent> parsed = LinesToStation(lines, false);
  if (!parsed.ok()) {
    Warn(this, QStringLiteral("文本不是有效的测站数据，未保存：\n") + Q(parsed.error));
    return;
  }
  const QString path = chooseFile
                           ? chooseFile(true)
                           : QFileDialog::getSaveFileName(this, QStringLiteral("另存测站文件"), Q(lastDir_),
                                                          QStringLiteral("测站文件 (*.txt);;所有文件 (*)"),
                                                          nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty())
    return;
  if (QFileInfo::exists(path) &&
      !AskYesNo(this, QStringLiteral("另存"), QStringLiteral("文件 %1 已存在，替换它吗？").arg(path)))
    return;
  const std::string error = WriteTextLines(S(path), lines);
  if (!error.empty()) {
    Warn(this, QStringLiteral("测站文件保存失败：\n") + Q(error));
    return;
  }
  const QFileInfo info(path);
  lastDir_ = S(info.absolutePath());
  setWindowTitle(info.fileName());
  textDirty_ = false;
}

void Tmeaschk_frm::ToggleLegend() {
  const bool show = legendPanel_->isHidden();
  legendPanel_->setVisible(show);
  legendButton_->setText(show ? QStringLiteral("隐︽") : QStringLiteral("显︾"));
}

bool Tmeaschk_frm::HasUnsavedEdits() const {
  const MeasCheckOutcome outcome = Outcome();
  const bool takenOver = request_.takesStationOver && outcome.confirmed && !outcome.pendingSets.empty();
  return textDirty_ || (stationDirty_ && !takenOver);
}

void Tmeaschk_frm::done(int result) {
  if (HasUnsavedEdits() && !AskYesNo(this, QStringLiteral("测站数据检查"),
                                     QStringLiteral("测站数据已修改，尚未保存。\n不保存就关闭吗？"))) {
    return;
  }
  QDialog::done(result);
}

MeasCheckOutcome Tmeaschk_frm::Outcome() const {
  MeasCheckOutcome outcome;
  outcome.confirmed = addTasksBox_->isChecked();
  outcome.pendingSets = model_.PendingSets();
  outcome.stationLoaded = stationLoaded_;
  if (stationLoaded_) {
    outcome.pointNames = model_.PointNames();
    outcome.header = model_.Header();
    outcome.station = model_.Station();
  }
  outcome.lastDir = lastDir_;
  return outcome;
}

}  // namespace qzv::ui
