#include "ui/instrument_form.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/settings_folder.h"
#include "foundation/text.h"
#include "instrument/clock.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

namespace {

constexpr int kPrismColumns = 4;
const char* const kPrismHeaders[kPrismColumns] = {"棱镜号", "纵向改正数", "横向改正数", "竖向改正数"};
const char* const kModeItems[] = {"手动输入", "自动获取", "自动测量"};
const char* const kParityItems[] = {"无", "奇校验ODD", "偶校验EVEN"};
const char* const kBaudItems[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr int kHighestComPort = 20;
// The pause a batch keeps between two requests.
constexpr std::int64_t kBatchPauseMs = 500;
constexpr double kFineAimRange = 0.08;

enum class TestKind { angles, distance, face, command, batch };

QComboBox* MakeCombo(QWidget* parent, const char* objectName, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(objectName));
  box->setEditable(editable);
  box->setMinimumHeight(kTouchHeight - 8);
  box->setMinimumWidth(120);
  return box;
}

void SetComboText(QComboBox* box, const std::string& text) {
  const int index = box->findText(Q(text));
  if (index >= 0) {
    box->setCurrentIndex(index);
  } else if (box->isEditable()) {
    box->setEditText(Q(text));
  }
}

StringList ReadLibrary() {
  const auto lines = ReadTextLines(SettingsFilePath(std::string(kInstLibFileName)));
  return lines ? *lines : StringList{};
}

}  // namespace

// The prism grid: one row per prism, the cells as typed.
class PrismRowsModel : public QAbstractTableModel {
 public:
  PrismRowsModel(PrismRows& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kPrismColumns;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
      return {};
    const StringList& row = rows_[static_cast<std::size_t>(index.row())];
    return index.column() < static_cast<int>(row.size()) ? Q(row[static_cast<std::size_t>(index.column())])
                                                         : QString();
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole)
      return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < kPrismColumns)
      return QString::fromUtf8(kPrismHeaders[section]);
    return orientation == Qt::Vertical ? QVariant(section + 1) : QVariant();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole)
      return false;
    // A "," would split the line of instParam.txt.
    std::string text = Trim(S(value.toString()));
    if (text.find(',') != std::string::npos)
      return false;
    StringList& row = rows_[static_cast<std::size_t>(index.row())];
    row.resize(kPrismColumns);
    row[static_cast<std::size_t>(index.column())] = std::move(text);
    emit dataChanged(index, index);
    return true;
  }
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  PrismRows& rows_;
};

Tinstrumtform::Tinstrumtform(MainState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("instrumtform"));
  setWindowTitle(QStringLiteral("仪器参数"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControlInst"));
  pages->addTab(MakeInstrumentPage(), QStringLiteral("仪器"));
  pages->addTab(MakeTestPage(), QStringLiteral("测试"));
  pages->addTab(MakeSettingsPage(), QStringLiteral("设置"));
  pages->addTab(MakePrismPage(), QStringLiteral("棱镜库"));
  layout->addWidget(pages);

  connect(&state_, &MainState::instrumentBusyChanged, this, &Tinstrumtform::EnableControls);
  connect(&state_, &MainState::connectionChanged, this, &Tinstrumtform::ShowLabel);
  connect(&state_, &MainState::connectionChanged, this, &Tinstrumtform::EnableControls);

  FormCreate();
  // The current instrument is what the lists show first.
  TTheodoliteServer& instrument = state_.Instrument();
  if (state_.Connected())
    ShowInstrument(instrument.maker, instrument.model, instrument.serialNo);
  if (state_.UsesBuiltInSimulator())
    portBox_->setEditText(QString::fromUtf8(kBuiltInSimulator));
  ShowLabel();
  EnableControls();
  resize(900, 560);
}

Tinstrumtform::~Tinstrumtform() = default;

QWidget* Tinstrumtform::MakeInstrumentPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetInst"));
  auto* layout = new QHBoxLayout(page);

  auto* instrumentGroup = new QGroupBox(QStringLiteral("全站仪 "), page);
  auto* form = new QFormLayout(instrumentGroup);
  makerBox_ = MakeCombo(instrumentGroup, "ComboBox7", false);
  makerBox_->addItems({QStringLiteral("Leica"), QStringLiteral("Sokkia")});
  modelBox_ = MakeCombo(instrumentGroup, "ComboBox6", false);
  numberBox_ = MakeCombo(instrumentGroup, "ComboBox8", true);
  form->addRow(QStringLiteral("厂家"), makerBox_);
  form->addRow(QStringLiteral("型号"), modelBox_);
  form->addRow(QStringLiteral("编号"), numberBox_);
  auto* modeBox = new QGroupBox(QStringLiteral("测量模式"), instrumentGroup);
  modeBox->setObjectName(QStringLiteral("RadioGroup2"));
  auto* modeLayout = new QHBoxLayout(modeBox);
  modeGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = QByteArray("RadioGroup2_") + QByteArray::number(i);
    QRadioButton* radio = MakeRadio(modeBox, name.constData(), QString::fromUtf8(kModeItems[i]));
    modeGroup_->addButton(radio, i);
    modeLayout->addWidget(radio);
  }
  modeGroup_->button(2)->setChecked(true);
  form->addRow(modeBox);
  additiveEdit_ = MakeEdit(instrumentGroup, "Edit13", QStringLiteral("0"), 12);
  scaleEdit_ = MakeEdit(instrumentGroup, "Edit12", QStringLiteral("0"), 12);
  form->addRow(QStringLiteral("测距加常数(mm)"), additiveEdit_);
  form->addRow(QStringLiteral("乘常数(ppm)"), scaleEdit_);
  connectButton_ = MakeButton(instrumentGroup, "Button9", QStringLiteral("连接"));
  disconnectButton_ = MakeButton(instrumentGroup, "Button10", QStringLiteral("断开"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(connectButton_);
  buttons->addWidget(disconnectButton_);
  instrumentLabel_ = MakeLabel(instrumentGroup, "LblInst", QString());
  QFont font = instrumentLabel_->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 2);
  instrumentLabel_->setFont(font);
  buttons->addWidget(instrumentLabel_, 1);
  form->addRow(buttons);
  layout->addWidget(instrumentGroup, 3);

  auto* commGroup = new QGroupBox(QStringLiteral("通信"), page);
  auto* comm = new QFormLayout(commGroup);
  portBox_ = MakeCombo(commGroup, "ComboBox5", true);
  portBox_->setMinimumWidth(180);
  portBox_->addItem(QString::fromUtf8(kBuiltInSimulator));
  for (int i = 0; i <= kHighestComPort; ++i)
    portBox_->addItem(QStringLiteral("COM%1").arg(i));
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    portBox_->addItem(info.systemLocation());
  portBox_->setToolTip(QStringLiteral("串口设备（可直接输入路径，如tssim给出的/dev/pts/N），或内置模拟器"));
  baudBox_ = MakeCombo(commGroup, "ComboBox1", true);
  for (const char* baud : kBaudItems)
    baudBox_->addItem(QString::fromLatin1(baud));
  bitsBox_ = MakeCombo(commGroup, "ComboBox2", true);
  bitsBox_->addItems({QStringLiteral("7"), QStringLiteral("8")});
  parityBox_ = MakeCombo(commGroup, "ComboBox3", false);
  for (const char* parity : kParityItems)
    parityBox_->addItem(QString::fromUtf8(parity));
  stopBox_ = MakeCombo(commGroup, "ComboBox4", false);
  stopBox_->addItems({QStringLiteral("1"), QStringLiteral("2")});
  timeoutEdit_ = MakeEdit(commGroup, "Edit10", QStringLiteral("5"), 4);
  comm->addRow(QStringLiteral("端口号"), portBox_);
  comm->addRow(QStringLiteral("波特率"), baudBox_);
  comm->addRow(QStringLiteral("位长"), bitsBox_);
  comm->addRow(QStringLiteral("校验"), parityBox_);
  comm->addRow(QStringLiteral("停止位"), stopBox_);
  comm->addRow(QStringLiteral("接收延时(秒)"), timeoutEdit_);
  layout->addWidget(commGroup, 2);

  connect(makerBox_, &QComboBox::currentIndexChanged, this, &Tinstrumtform::MakerChosen);
  connect(modelBox_, &QComboBox::currentIndexChanged, this, &Tinstrumtform::ModelChosen);
  connect(numberBox_, &QComboBox::currentIndexChanged, this, &Tinstrumtform::NumberChosen);
  connect(modeGroup_, &QButtonGroup::idClicked, this, [this](int mode) {
    if (!state_.Running() && !state_.InstrumentBusy())
      state_.Instrument().measureMode = static_cast<std::uint8_t>(mode);
  });
  connect(connectButton_, &QPushButton::clicked, this, &Tinstrumtform::ConnectClicked);
  connect(disconnectButton_, &QPushButton::clicked, this, &Tinstrumtform::DisconnectClicked);
  return page;
}

QWidget* Tinstrumtform::MakeTestPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetTest"));
  auto* layout = new QGridLayout(page);
  auto* kinds = new QHBoxLayout;
  anglesRadio_ = MakeRadio(page, "RadioButton1", QStringLiteral("测角"));
  distanceRadio_ = MakeRadio(page, "RadioButton2", QStringLiteral("测距"));
  faceRadio_ = MakeRadio(page, "RadioButton4", QStringLiteral("倒镜"));
  commandRadio_ = MakeRadio(page, "RadioButton3", QStringLiteral("指令"));
  batchRadio_ = MakeRadio(page, "RadioButton5", QStringLiteral("批"));
  for (QRadioButton* radio : {anglesRadio_, distanceRadio_, faceRadio_, commandRadio_, batchRadio_})
    kinds->addWidget(radio);
  kinds->addStretch();
  anglesRadio_->setChecked(true);
  layout->addLayout(kinds, 0, 0, 1, 4);

  commandLabel_ = new QLabel(QStringLiteral("指令："), page);
  commandEdit_ = MakeEdit(page, "Edit7", QString());
  layout->addWidget(commandLabel_, 1, 0);
  layout->addWidget(commandEdit_, 1, 1, 1, 3);
  resultEdit_ = MakeEdit(page, "Edit6", QString());
  resultEdit_->setReadOnly(true);
  layout->addWidget(new QLabel(QStringLiteral("结果:"), page), 2, 0);
  layout->addWidget(resultEdit_, 2, 1, 1, 3);
  hzEdit_ = MakeEdit(page, "Edit5", QString());
  zenithEdit_ = MakeEdit(page, "Edit9", QString());
  slopeEdit_ = MakeEdit(page, "Edit11", QString());
  int row = 3;
  for (auto [caption, edit] : {std::pair{"水平角", hzEdit_}, {"天顶距", zenithEdit_}, {"斜距", slopeEdit_}}) {
    edit->setReadOnly(true);
    layout->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
    layout->addWidget(edit, row, 1);
    ++row;
  }
  testButton_ = MakeButton(page, "Button11", QStringLiteral("测试"));
  clearButton_ = MakeButton(page, "Button5", QStringLiteral("清空"));
  layout->addWidget(testButton_, 3, 2);
  layout->addWidget(clearButton_, 4, 2);
  batchMemo_ = new QPlainTextEdit(page);
  batchMemo_->setObjectName(QStringLiteral("Memo1"));
  batchMemo_->setPlaceholderText(QStringLiteral("批：每行一条指令"));
  layout->addWidget(batchMemo_, 6, 0, 1, 4);
  layout->setRowStretch(6, 1);
  layout->setColumnStretch(3, 1);

  auto showCommand = [this] {
    commandLabel_->setVisible(commandRadio_->isChecked());
    commandEdit_->setVisible(commandRadio_->isChecked());
  };
  connect(commandRadio_, &QRadioButton::toggled, this, showCommand);
  showCommand();
  connect(testButton_, &QPushButton::clicked, this, &Tinstrumtform::TestClicked);
  connect(clearButton_, &QPushButton::clicked, this, [this] {
    for (QLineEdit* edit : {commandEdit_, resultEdit_, hzEdit_, zenithEdit_, slopeEdit_})
      edit->clear();
  });
  return page;
}

QWidget* Tinstrumtform::MakeSettingsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetSet"));
  auto* layout = new QHBoxLayout(page);

  auto* stationGroup = new QGroupBox(QStringLiteral("测站"), page);
  auto* station = new QFormLayout(stationGroup);
  const char* stationNames[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
  const char* stationCaptions[] = {"X", "Y", "H", "仪器高(m):"};
  for (int i = 0; i < 4; ++i) {
    stationEdits_[i] = MakeEdit(stationGroup, stationNames[i], QStringLiteral("0"), 16);
    station->addRow(QString::fromUtf8(stationCaptions[i]), stationEdits_[i]);
  }
  stationButton_ = MakeButton(stationGroup, "Button3", QStringLiteral("设置"));
  station->addRow(stationButton_);
  layout->addWidget(stationGroup);

  auto* backGroup = new QGroupBox(QStringLiteral("后视"), page);
  auto* back = new QFormLayout(backGroup);
  backsightEdit_ = MakeEdit(backGroup, "Edit8", QStringLiteral("0"), 16);
  back->addRow(QStringLiteral("方向值(d.ms)"), backsightEdit_);
  backsightButton_ = MakeButton(backGroup, "Button4", QStringLiteral("设置"));
  back->addRow(backsightButton_);
  layout->addWidget(backGroup, 0, Qt::AlignTop);

  auto* stakeGroup = new QGroupBox(QStringLiteral("放样点坐标"), page);
  auto* stake = new QFormLayout(stakeGroup);
  const char* stakeNames[] = {"Edit19", "Edit20", "Edit21", "Edit22"};
  const char* stakeCaptions[] = {"X", "Y", "H", "点名"};
  for (int i = 0; i < 4; ++i) {
    stakeEdits_[i] = MakeEdit(stakeGroup, stakeNames[i], i < 3 ? QStringLiteral("0") : QString(), 16);
    stake->addRow(QString::fromUtf8(stakeCaptions[i]), stakeEdits_[i]);
  }
  stakeButton_ = MakeButton(stakeGroup, "Button1", QStringLiteral("设置"));
  stake->addRow(stakeButton_);
  layout->addWidget(stakeGroup);

  connect(stationButton_, &QPushButton::clicked, this, &Tinstrumtform::SendStation);
  connect(backsightButton_, &QPushButton::clicked, this, &Tinstrumtform::SendBacksight);
  connect(stakeButton_, &QPushButton::clicked, this, &Tinstrumtform::SendStakeOut);
  return page;
}

QWidget* Tinstrumtform::MakePrismPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetPrism"));
  auto* layout = new QHBoxLayout(page);
  prismModel_ = new PrismRowsModel(prisms_, this);
  prismGrid_ = new QTableView(page);
  prismGrid_->setObjectName(QStringLiteral("SGRD_prism"));
  prismGrid_->setModel(prismModel_);
  prismGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  prismGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  prismGrid_->setColumnHidden(3, true);
  prismGrid_->horizontalHeader()->setStretchLastSection(true);
  prismGrid_->verticalHeader()->setDefaultSectionSize(kTouchHeight - 8);
  layout->addWidget(prismGrid_, 3);

  auto* side = new QWidget(page);
  auto* form = new QFormLayout(side);
  prismEdits_[0] = MakeEdit(side, "Edit14", QStringLiteral("B"), 12);
  auto* upDown = new QWidget(side);
  upDown->setObjectName(QStringLiteral("UpDown1"));
  auto* upDownLayout = new QHBoxLayout(upDown);
  upDownLayout->setContentsMargins(0, 0, 0, 0);
  QPushButton* up = MakeButton(upDown, "UpDown1Up", QStringLiteral("▲"));
  QPushButton* down = MakeButton(upDown, "UpDown1Down", QStringLiteral("▼"));
  upDownLayout->addWidget(prismEdits_[0]);
  upDownLayout->addWidget(up);
  upDownLayout->addWidget(down);
  form->addRow(QStringLiteral("棱镜号"), upDown);
  prismEdits_[1] = MakeEdit(side, "Edit15", QString(), 12);
  prismEdits_[2] = MakeEdit(side, "Edit16", QString(), 12);
  prismEdits_[3] = MakeEdit(side, "Edit18", QString(), 12);
  prismEdits_[3]->hide();
  form->addRow(QStringLiteral("纵向(加常数)"), prismEdits_[1]);
  form->addRow(QStringLiteral("横向"), prismEdits_[2]);
  form->addRow(new QLabel(QStringLiteral("(单位均为mm)"), side));
  auto* buttons = new QHBoxLayout;
  QPushButton* add = MakeButton(side, "Button18", QStringLiteral("+"), QStringLiteral("增加目标点"));
  QPushButton* remove = MakeButton(side, "Button19", QStringLiteral("-"), QStringLiteral("删除目标点"));
  QPushButton* moveUp = MakeButton(side, "Button17", QStringLiteral("↑"), QStringLiteral("上移目标点"));
  QPushButton* moveDown = MakeButton(side, "Button8", QStringLiteral("↓"), QStringLiteral("下移目标点"));
  for (QPushButton* button : {add, remove, moveUp, moveDown})
    buttons->addWidget(button);
  form->addRow(buttons);
  layout->addWidget(side, 2);

  connect(prismGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &Tinstrumtform::PrismSelected);
  connect(prismModel_, &QAbstractItemModel::dataChanged, this, &Tinstrumtform::PrismSelected);
  for (QLineEdit* edit : prismEdits_)
    connect(edit, &QLineEdit::textEdited, this, &Tinstrumtform::PrismEdited);
  connect(add, &QPushButton::clicked, this, [this] {
    const int row = AddPrismRow(prisms_, Trim(S(prismEdits_[0]->text())));
    prismModel_->Reset();
    SelectPrismRow(row);
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    const int row = SelectedPrismRow();
    if (!RemovePrismRow(prisms_, row))
      return;
    prismModel_->Reset();
    SelectPrismRow(std::min(row, static_cast<int>(prisms_.size()) - 1));
  });
  connect(moveUp, &QPushButton::clicked, this, [this] {
    const int row = MovePrismRow(prisms_, SelectedPrismRow(), -1);
    prismModel_->Reset();
    SelectPrismRow(row);
  });
  connect(moveDown, &QPushButton::clicked, this, [this] {
    const int row = MovePrismRow(prisms_, SelectedPrismRow(), 1);
    prismModel_->Reset();
    SelectPrismRow(row);
  });
  for (auto [button, delta] : {std::pair{up, 1}, {down, -1}}) {
    connect(button, &QPushButton::clicked, this, [this, delta = delta] {
      prismEdits_[0]->setText(Q(IncrementName(Trim(S(prismEdits_[0]->text())), delta)));
      PrismEdited();
    });
  }
  return page;
}

// --- values ---

std::string Tinstrumtform::SettingsFileName() const {
  return std::string(kInstParamFileName);
}

StringList Tinstrumtform::SettingsLines() const {
  return InstParamLines(FormInstParams(CollectValues()));
}

void Tinstrumtform::LoadSettings() {
  library_ = ReadLibrary();
  const auto lines = ReadTextLines(SettingsFilePath(SettingsFileName()));
  ShowValues(InstrumentFormFromFiles(lines ? *lines : StringList{}, library_));
  // The prism boxes start with the file's first prism (else their defaults).
  if (lines && lines->size() > 4 && !prisms_.empty()) {
    StringList first = prisms_.front();
    first.resize(kPrismColumns);
    for (int i = 0; i < kPrismColumns; ++i)
      prismEdits_[i]->setText(Q(first[static_cast<std::size_t>(i)]));
  }
}

InstrumentFormValues Tinstrumtform::CollectValues() const {
  InstrumentFormValues v;
  v.maker = Trim(S(makerBox_->currentText()));
  v.model = Trim(S(modelBox_->currentText()));
  v.serialNo = Trim(S(numberBox_->currentText()));
  v.modeIndex = std::max(0, modeGroup_->checkedId());
  v.additive = Trim(S(additiveEdit_->text()));
  v.scale = Trim(S(scaleEdit_->text()));
  v.distanceWait = distanceWait_;
  v.turnTime = turnTime_;
  v.port = Trim(S(portBox_->currentText()));
  v.baud = Trim(S(baudBox_->currentText()));
  v.dataBits = Trim(S(bitsBox_->currentText()));
  v.parityIndex = std::max(0, parityBox_->currentIndex());
  v.stopBits = Trim(S(stopBox_->currentText()));
  v.timeout = Trim(S(timeoutEdit_->text()));
  v.prisms = prisms_;
  return v;
}

// The measuring mode, constants, timings and line settings of v.
void Tinstrumtform::ShowSettings(const InstrumentFormValues& v) {
  if (QAbstractButton* mode = modeGroup_->button(v.modeIndex))
    mode->setChecked(true);
  additiveEdit_->setText(Q(v.additive));
  scaleEdit_->setText(Q(v.scale));
  distanceWait_ = v.distanceWait;
  turnTime_ = v.turnTime;
  SetComboText(portBox_, v.port);
  SetComboText(baudBox_, v.baud);
  SetComboText(bitsBox_, v.dataBits);
  parityBox_->setCurrentIndex(v.parityIndex);
  SetComboText(stopBox_, v.stopBits);
  timeoutEdit_->setText(Q(v.timeout));
}

void Tinstrumtform::ShowValues(const InstrumentFormValues& v) {
  ShowInstrument(v.maker, v.model, v.serialNo);
  ShowSettings(v);
  prisms_ = v.prisms;
  prismModel_->Reset();
}

// The lists show maker, model and number without applying library entries.
void Tinstrumtform::ShowInstrument(const std::string& maker, const std::string& model,
                                   const std::string& serialNo) {
  showing_ = true;
  SetComboText(makerBox_, maker);
  MakerChosen();
  SetComboText(modelBox_, model);
  if (modelBox_->findText(Q(model)) < 0 && !model.empty()) {
    modelBox_->addItem(Q(model));
    modelBox_->setCurrentIndex(modelBox_->count() - 1);
  }
  ModelChosen();
  if (numberBox_->findText(Q(serialNo)) < 0)
    numberBox_->addItem(Q(serialNo));
  numberBox_->setCurrentIndex(numberBox_->findText(Q(serialNo)));
  showing_ = false;
}

void Tinstrumtform::MakerChosen() {
  const bool wasShowing = showing_;
  showing_ = true;
  const QSignalBlocker block(modelBox_);
  modelBox_->clear();
  const StringList models = makerBox_->currentIndex() == 1 ? SokkiaModels() : LeicaModels();
  for (const std::string& model : models)
    modelBox_->addItem(Q(model));
  modelBox_->setCurrentIndex(0);
  showing_ = wasShowing;
  ModelChosen();
}

void Tinstrumtform::ModelChosen() {
  const bool wasShowing = showing_;
  showing_ = true;
  {
    const QSignalBlocker block(numberBox_);
    numberBox_->clear();
    const StringList numbers =
        ListInstrumentNumbers(library_, S(makerBox_->currentText()), S(modelBox_->currentText()));
    for (const std::string& number : numbers)
      numberBox_->addItem(Q(number));
    if (numbers.empty())
      numberBox_->addItem(QString());
    numberBox_->setCurrentIndex(0);
  }
  showing_ = wasShowing;
  NumberChosen();
}

void Tinstrumtform::NumberChosen() {
  if (showing_)
    return;
  const std::string number = Trim(S(numberBox_->currentText()));
  if (number.empty())
    return;
  // The entry of the instrument chosen in the lists.
  const std::string line = FindInstrumentLine(library_, S(makerBox_->currentText()), number);
  if (line.empty())
    return;
  InstrumentFormValues v = CollectValues();
  ApplyLibraryLine(v, line);
  ShowSettings(v);
}

// --- connection ---

void Tinstrumtform::ShowLabel() {
  const QString model = Q(state_.Connected() ? state_.ConnectedName() : S(modelBox_->currentText()));
  instrumentLabel_->setText(model);
  instrumentLabel_->setStyleSheet(state_.Connected() ? QStringLiteral("color: green;")
                                                     : QStringLiteral("color: red;"));
}

void Tinstrumtform::EnableControls() {
  const bool free = !state_.Running() && !state_.InstrumentBusy();
  for (QWidget* w : std::initializer_list<QWidget*>{connectButton_, disconnectButton_, testButton_,
                                                    stationButton_, backsightButton_, stakeButton_, portBox_,
                                                    makerBox_, modelBox_, numberBox_}) {
    w->setEnabled(free);
  }
  disconnectButton_->setEnabled(free && state_.Connected());
}

void Tinstrumtform::ConnectClicked() {
  const InstrumentFormValues v = CollectValues();
  const std::string error = FormCommError(v);
  if (!error.empty()) {
    resultEdit_->setText(Q(error));
    ShowValidity(timeoutEdit_, error.find("接收延时") == std::string::npos);
    ShowLabel();
    return;
  }
  ShowValidity(timeoutEdit_, true);
  state_.instParams.commText = FormCommText(v);
  state_.instParams.instText = FormInstText(v);
  resultEdit_->setText(QStringLiteral("正在连接…"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  state_.Connect(v.port, [this](const std::string& failure) {
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) {
      resultEdit_->setText(Q(failure));
    } else {
      resultEdit_->setText(QStringLiteral("连接成功!"));
      // What the instrument says it is goes into the lists.
      const TTheodoliteServer& instrument = state_.Instrument();
      ShowInstrument(instrument.maker, instrument.model, instrument.serialNo);
    }
    ShowLabel();
  });
}

void Tinstrumtform::DisconnectClicked() {
  state_.Disconnect();
  const bool closed = !state_.Connected();
  resultEdit_->setText(closed ? QStringLiteral("已断开仪器") : QStringLiteral("断开仪器失败！"));
  ShowLabel();
}

// --- tests and settings sent to the instrument ---

void Tinstrumtform::RunJob(std::function<void()> job, std::function<void()> done) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool started = state_.RunInstrumentJob(std::move(job), [this, done = std::move(done)] {
    QApplication::restoreOverrideCursor();
    if (done)
      done();
  });
  if (!started)
    QApplication::restoreOverrideCursor();
}

void Tinstrumtform::TestClicked() {
  TestKind kind = TestKind::angles;
  if (distanceRadio_->isChecked())
    kind = TestKind::distance;
  else if (faceRadio_->isChecked())
    kind = TestKind::face;
  else if (commandRadio_->isChecked())
    kind = TestKind::command;
  else if (batchRadio_->isChecked())
    kind = TestKind::batch;
  const std::string command = S(commandEdit_->text());
  StringList memoLines;
  for (const QString& line : batchMemo_->toPlainText().split(QChar('\n')))
    memoLines.push_back(S(line));
  const StringList batch = BatchCommands(memoLines);
  TTheodoliteServer* instrument = &state_.Instrument();
  RunJob(
      [instrument, kind, command, batch] {
        Clock& clock = instrument->TimeSource();
        switch (kind) {
          case TestKind::angles:
            instrument->FineAim(kFineAimRange, kFineAimRange);
            instrument->MeasureAnglesOrAsk();
            break;
          case TestKind::distance: {
            instrument->FineAim(kFineAimRange, kFineAimRange);
            const std::int32_t before = instrument->distanceWait;
            instrument->distanceWait = 1;
            const std::int64_t start = clock.NowMs();
            const bool measured = instrument->MeasureDistanceOrAsk();
            // Only a distance that was measured says how long one takes.
            instrument->distanceWait =
                measured ? DistanceWaitFromTest(static_cast<double>(clock.NowMs() - start)) : before;
            break;
          }
          case TestKind::face: {
            const std::int32_t half = instrument->halfTurnTime;
            const std::int32_t turn = instrument->turnTime;
            instrument->halfTurnTime = 0;
            instrument->turnTime = 0;
            const std::int64_t start = clock.NowMs();
            if (instrument->ChangeFace()) {
              instrument->turnTime = TurnTimeFromTest(static_cast<double>(clock.NowMs() - start));
              instrument->halfTurnTime = instrument->turnTime / 2;
            } else {
              instrument->halfTurnTime = half;
              instrument->turnTime = turn;
            }
            break;
          }
          case TestKind::command:
            instrument->command = command;
            instrument->Execute(500, 0, "接收数据");
            break;
          case TestKind::batch:
            for (const std::string& line : batch) {
              const std::int64_t sent = clock.NowMs();
              instrument->command = line;
              instrument->Execute(500, 0, "接收数据");
              clock.SleepMs(kBatchPauseMs - (clock.NowMs() - sent));
            }
            break;
        }
      },
      [this, kind] {
        if (kind == TestKind::distance)
          distanceWait_ = state_.Instrument().distanceWait;
        if (kind == TestKind::face)
          turnTime_ = state_.Instrument().turnTime;
        ShowResults();
      });
}

void Tinstrumtform::ShowResults() {
  const TTheodoliteServer& instrument = state_.Instrument();
  resultEdit_->setText(Q(instrument.reply));
  hzEdit_->setText(Q(FormatNum(12, 6, instrument.LastHz())));
  zenithEdit_->setText(Q(FormatNum(12, 6, instrument.LastV())));
  slopeEdit_->setText(Q(FormatNum(12, 4, instrument.LastSlopeDistance(true))));
}

void Tinstrumtform::SendStation() {
  const coor_3 station{StrToFloatX(S(stationEdits_[0]->text())), StrToFloatX(S(stationEdits_[1]->text())),
                       StrToFloatX(S(stationEdits_[2]->text()))};
  const double height = StrToFloatX(S(stationEdits_[3]->text()));
  TTheodoliteServer* instrument = &state_.Instrument();
  RunJob([instrument, station, height] { instrument->SetStation(station, height); }, {});
}

void Tinstrumtform::SendBacksight() {
  const double direction = DmsToRad(StrToFloatX(S(backsightEdit_->text())));
  TTheodoliteServer* instrument = &state_.Instrument();
  RunJob([instrument, direction] { instrument->SetOrientation(direction); }, {});
}

void Tinstrumtform::SendStakeOut() {
  const coor_3 point{StrToFloatX(S(stakeEdits_[0]->text())), StrToFloatX(S(stakeEdits_[1]->text())),
                     StrToFloatX(S(stakeEdits_[2]->text()))};
  const std::string name = Trim(S(stakeEdits_[3]->text()));
  TTheodoliteServer* instrument = &state_.Instrument();
  RunJob([instrument, name, point] { instrument->SetTargetPoint(name, point); }, {});
}

// --- prism library ---

int Tinstrumtform::SelectedPrismRow() const {
  const QModelIndex current = prismGrid_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void Tinstrumtform::SelectPrismRow(int row) {
  if (row < 0 || row >= static_cast<int>(prisms_.size()))
    return;
  prismGrid_->setCurrentIndex(prismModel_->index(row, 0));
  prismGrid_->selectRow(row);
  PrismSelected();
}

void Tinstrumtform::PrismSelected() {
  const int row = SelectedPrismRow();
  if (row < 0 || row >= static_cast<int>(prisms_.size()))
    return;
  StringList cells = prisms_[static_cast<std::size_t>(row)];
  cells.resize(kPrismColumns);
  for (int i = 0; i < kPrismColumns; ++i)
    prismEdits_[i]->setText(Q(cells[static_cast<std::size_t>(i)]));
}

void Tinstrumtform::PrismEdited() {
  const int row = SelectedPrismRow();
  if (row < 0 || row >= static_cast<int>(prisms_.size()))
    return;
  StringList& cells = prisms_[static_cast<std::size_t>(row)];
  cells.resize(kPrismColumns);
  for (int i = 0; i < kPrismColumns; ++i) {
    std::string text = Trim(S(prismEdits_[i]->text()));
    if (text.find(',') == std::string::npos)
      cells[static_cast<std::size_t>(i)] = std::move(text);
  }
  emit prismModel_->dataChanged(prismModel_->index(row, 0), prismModel_->index(row, kPrismColumns - 1));
}

// --- closing ---

void Tinstrumtform::done(int result) {
  if (state_.InstrumentBusy()) {
    Inform(this, QStringLiteral("仪器正在操作，请稍候再关闭"));
    return;
  }
  FinishClosing();
  QDialog::done(result);
}

void Tinstrumtform::FinishClosing() {
  if (closed_)
    return;
  closed_ = true;
  const InstrumentFormValues v = CollectValues();
  const std::string settingsError = FormClose();
  if (!settingsError.empty())
    Warn(this, QStringLiteral("仪器参数保存失败：\n") + Q(settingsError));
  // The library is read again: only this instrument's line changes.
  const StringList library = ReadLibrary();
  const StringList updated = LibraryAfterClose(library, v, state_.Connected());
  if (updated != library) {
    const std::string error = WriteTextLines(SettingsFilePath(std::string(kInstLibFileName)), updated);
    if (!error.empty())
      Warn(this, QStringLiteral("仪器库保存失败：\n") + Q(error));
  }
  state_.ApplyInstrumentParams(FormInstParams(v));
}

}  // namespace qzv::ui
