#include "ui/station_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSerialPortInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/station_name.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"
#include "ui/station_actions.h"

namespace qzv::ui {

namespace {

QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets)
    layout->addWidget(w);
  layout->addStretch();
  return row;
}

}  // namespace

StationPage::StationPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetStation"));
  auto* content = new QWidget;
  auto* form = new QFormLayout(content);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

  stationNameBox_ = new QComboBox(content);
  stationNameBox_->setObjectName(QStringLiteral("cmb_stnname"));
  stationNameBox_->setEditable(true);
  stationNameBox_->setMinimumHeight(kTouchHeight - 8);
  stationNameBox_->setMinimumWidth(180);
  stationNameBox_->setEditText(QStringLiteral("STN_A"));
  form->addRow(QStringLiteral("测站名"), stationNameBox_);

  instrumentHeightEdit_ = MakeEdit(content, "Edit2", QStringLiteral("1.5"), 8);
  form->addRow(QStringLiteral("仪高(m):"), instrumentHeightEdit_);

  weatherBox_ = new QComboBox(content);
  weatherBox_->setObjectName(QStringLiteral("ComboBox8"));
  weatherBox_->setMinimumHeight(kTouchHeight - 8);
  for (const char* item : kWeatherItems)
    weatherBox_->addItem(QString::fromUtf8(item));
  form->addRow(QStringLiteral("天气"), weatherBox_);

  temperatureEdit_ = MakeEdit(content, "Edit3", QStringLiteral("12.0"), 6);
  pressureEdit_ = MakeEdit(content, "Edit8", QStringLiteral("1013.0"), 7);
  sendAirButton_ =
      MakeButton(content, "Button3", QStringLiteral("设"), QStringLiteral("把温度气压发送到仪器"));
  readAirButton_ =
      MakeButton(content, "Button22", QStringLiteral("取"), QStringLiteral("从仪器读取温度气压"));
  form->addRow(QStringLiteral("温度(℃)"), Row(content, {temperatureEdit_, sendAirButton_, readAirButton_}));
  form->addRow(QStringLiteral("气压(hpa)"), pressureEdit_);

  pauseDirectionEdit_ = MakeEdit(content, "Edit1", QStringLiteral("1"), 6);
  form->addRow(QStringLiteral("测完每个方向点后(秒)"), pauseDirectionEdit_);
  pauseSetEdit_ = MakeEdit(content, "Edit4", QStringLiteral("1"), 6);
  form->addRow(QStringLiteral("测完每个测回后(秒)"), pauseSetEdit_);
  beepBox_ = MakeCheckBox(content, "CheckBox1", QStringLiteral("测回完成响声提示"), true);
  form->addRow(QString(), beepBox_);

  observerEdit_ = MakeEdit(content, "Edit9", QString(), 8);
  recorderEdit_ = MakeEdit(content, "Edit10", QString(), 8);
  form->addRow(QStringLiteral("观测"), observerEdit_);
  form->addRow(QStringLiteral("记录"), recorderEdit_);
  prismSpacingEdit_ = MakeEdit(content, "Edit13", QStringLiteral("2"), 8);
  form->addRow(QStringLiteral("棱镜间距(m)"), prismSpacingEdit_);

  connectionLabel_ = MakeLabel(content, "Label37", QStringLiteral("未连接"));
  portBox_ = new QComboBox(content);
  portBox_->setObjectName(QStringLiteral("cmbPort"));
  portBox_->setEditable(true);
  portBox_->setMinimumHeight(kTouchHeight - 8);
  portBox_->setMinimumWidth(200);
  portBox_->setToolTip(QStringLiteral("串口设备（可直接输入路径，如tssim给出的/dev/pts/N），或内置模拟器"));
  connectButton_ = MakeButton(content, "Button29", QStringLiteral("连接仪器"));
  instrumentFormButton_ =
      MakeButton(content, "Button7", QStringLiteral("..."), QStringLiteral("仪器参数、测试与棱镜库"));
  form->addRow(QStringLiteral("端口"), Row(content, {portBox_, connectButton_, instrumentFormButton_}));
  form->addRow(QStringLiteral("仪器"), connectionLabel_);

  clearStationButton_ = MakeButton(content, "Button19", QStringLiteral("清空测站数据"));
  form->addRow(QString(), clearStationButton_);

  auto* scroll = new QScrollArea(this);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  FillPorts();
  connect(stationNameBox_->lineEdit(), &QLineEdit::editingFinished, this, &StationPage::ApplyStationName);
  for (QLineEdit* edit : {instrumentHeightEdit_, temperatureEdit_, pressureEdit_, pauseDirectionEdit_,
                          pauseSetEdit_, observerEdit_, recorderEdit_, prismSpacingEdit_}) {
    connect(edit, &QLineEdit::textChanged, this, &StationPage::ValuesEdited);
  }
  connect(weatherBox_, &QComboBox::currentIndexChanged, this, &StationPage::ValuesEdited);
  connect(beepBox_, &QCheckBox::toggled, this, &StationPage::ValuesEdited);
  connect(connectButton_, &QPushButton::clicked, this, &StationPage::connectRequested);
  connect(instrumentFormButton_, &QPushButton::clicked, this, &StationPage::instrumentFormRequested);
  connect(clearStationButton_, &QPushButton::clicked, this, [this] { ClearStationData(state_, this); });
  connect(&state_, &MainState::stationContinued, this, &StationPage::ShowContinuedStation);
  connect(sendAirButton_, &QPushButton::clicked, this, &StationPage::SendAtmosphere);
  connect(readAirButton_, &QPushButton::clicked, this, &StationPage::ReadAtmosphere);
  connect(&state_, &MainState::connectionChanged, this, &StationPage::ShowConnection);
  // A task file or the worker may name the station.
  connect(&state_, &MainState::documentChanged, this, [this] {
    const QString name = Q(state_.doc.recording.stationNameEdit);
    if (!name.isEmpty() && !stationNameBox_->hasFocus() && stationNameBox_->currentText() != name) {
      stationNameBox_->setEditText(name);
    }
  });
  auto enable = [this] {
    const bool free = !state_.Running() && !state_.InstrumentBusy();
    connectButton_->setEnabled(free);
    instrumentFormButton_->setEnabled(free);
    portBox_->setEnabled(free);
    sendAirButton_->setEnabled(free && state_.Connected());
    readAirButton_->setEnabled(free && state_.Connected());
    stationNameBox_->setEnabled(!state_.Running());
    clearStationButton_->setEnabled(!state_.Running());
  };
  connect(&state_, &MainState::runStateChanged, this, enable);
  connect(&state_, &MainState::instrumentBusyChanged, this, enable);
  connect(&state_, &MainState::connectionChanged, this, enable);
  enable();
  ShowConnection();
}

void StationPage::FillPorts() {
  portBox_->clear();
  portBox_->addItem(QString::fromUtf8(kBuiltInSimulator));
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    portBox_->addItem(info.systemLocation());
  // The port of the instrument parameters comes first when it is a device.
  const StringList comm = SplitText(state_.instParams.commText, kFieldSeparatorText, 1);
  const QString configured = Q(Trim(comm[0]));
  if (!configured.isEmpty() && portBox_->findText(configured) < 0)
    portBox_->addItem(configured);
  if (!configured.isEmpty())
    portBox_->setCurrentText(configured);
}

std::string StationPage::PortText() const {
  return Trim(S(portBox_->currentText()));
}

void StationPage::SetPortText(const std::string& port) {
  portBox_->setCurrentText(Q(port));
}

void StationPage::ShowSettings(const MainSettings& s) {
  stationNameBox_->setEditText(Q(s.stationName));
  instrumentHeightEdit_->setText(Q(s.instrumentHeight));
  weatherBox_->setCurrentIndex(s.weatherIndex);
  temperatureEdit_->setText(Q(s.temperature));
  pressureEdit_->setText(Q(s.pressure));
  pauseDirectionEdit_->setText(Q(s.pauseAfterDirection));
  pauseSetEdit_->setText(Q(s.pauseAfterSet));
  beepBox_->setChecked(s.beepAfterSet);
  observerEdit_->setText(Q(s.observer));
  recorderEdit_->setText(Q(s.recorder));
  prismSpacingEdit_->setText(Q(s.prismSpacing));
  ApplyStationName();
  ValuesEdited();
}

void StationPage::CollectSettings(MainSettings& s) const {
  s.stationName = Trim(S(stationNameBox_->currentText()));
  s.instrumentHeight = Trim(S(instrumentHeightEdit_->text()));
  s.weatherIndex = std::max(0, weatherBox_->currentIndex());
  s.temperature = Trim(S(temperatureEdit_->text()));
  s.pressure = Trim(S(pressureEdit_->text()));
  s.pauseAfterDirection = Trim(S(pauseDirectionEdit_->text()));
  s.pauseAfterSet = Trim(S(pauseSetEdit_->text()));
  s.beepAfterSet = beepBox_->isChecked();
  s.observer = Trim(S(observerEdit_->text()));
  s.recorder = Trim(S(recorderEdit_->text()));
  s.prismSpacing = Trim(S(prismSpacingEdit_->text()));
}

std::string StationPage::InvalidField() const {
  MainSettings s;
  CollectSettings(s);
  const std::string error = StationSettingsError(s);
  if (!error.empty())
    return error;
  const std::string nameError = StationNameError(s.stationName);
  if (!s.stationName.empty() && !nameError.empty())
    return "测站名“" + s.stationName + "”" + nameError;
  return {};
}

void StationPage::ApplyStationName() {
  if (state_.Running())
    return;
  const std::string name = Trim(S(stationNameBox_->currentText()));
  const bool valid = name.empty() || (StationNameError(name).empty() && SeparatorFreeError("", name).empty());
  ShowValidity(stationNameBox_->lineEdit(), valid);
  if (!valid)
    return;
  state_.doc.recording.stationNameEdit = name;
  state_.doc.recording.stationName = name;
  if (state_.doc.pointNames.empty()) {
    state_.doc.pointNames.push_back(name);
  } else {
    state_.doc.pointNames[0] = name;
  }
}

void StationPage::ValuesEdited() {
  MainSettings s;
  CollectSettings(s);
  // Each edit shows on its own whether it can be taken.
  auto check = [&s](QLineEdit* edit, std::string MainSettings::*field) {
    MainSettings probe;
    probe.*field = s.*field;
    ShowValidity(edit, StationSettingsError(probe).empty());
  };
  check(instrumentHeightEdit_, &MainSettings::instrumentHeight);
  check(temperatureEdit_, &MainSettings::temperature);
  check(pressureEdit_, &MainSettings::pressure);
  check(pauseDirectionEdit_, &MainSettings::pauseAfterDirection);
  check(pauseSetEdit_, &MainSettings::pauseAfterSet);
  check(prismSpacingEdit_, &MainSettings::prismSpacing);
  check(observerEdit_, &MainSettings::observer);
  check(recorderEdit_, &MainSettings::recorder);
  if (state_.Running())
    return;  // the worker took its copy at start
  state_.doc.station.instrumentHeight = s.instrumentHeight;
  state_.doc.station.temperature = s.temperature;
  state_.doc.station.pressure = s.pressure;
  state_.doc.station.weather = kWeatherItems[std::clamp(s.weatherIndex, 0, kWeatherItemCount - 1)];
  state_.doc.station.observer = s.observer;
  state_.doc.station.recorder = s.recorder;
  state_.doc.station.pauseAfterDirection = StrToFloatX(s.pauseAfterDirection);
  state_.doc.station.pauseAfterSet = StrToFloatX(s.pauseAfterSet);
  state_.doc.station.beepAfterSet = s.beepAfterSet;
  state_.doc.station.prismSpacing = StrToFloatX(s.prismSpacing);
  state_.host.beepEnabled = s.beepAfterSet;
}

void StationPage::ShowConnection() {
  if (state_.Connected()) {
    connectionLabel_->setText(QStringLiteral("已连接 ") + Q(state_.ConnectedName()));
    connectionLabel_->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
  } else {
    connectionLabel_->setText(QStringLiteral("未连接"));
    connectionLabel_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  }
}

void StationPage::SendAtmosphere() {
  MainSettings s;
  CollectSettings(s);
  const std::string error = StationSettingsError(s);
  if (!error.empty()) {
    Warn(this, Q(error));
    return;
  }
  const double temperature = StrToFloatX(s.temperature);
  const double pressure = StrToFloatX(s.pressure);
  state_.RunInstrumentJob(
      [this, temperature, pressure] { state_.Instrument().SetAtmosphere(temperature, pressure); }, {});
}

void StationPage::ReadAtmosphere() {
  auto air = std::make_shared<coor_2>(
      coor_2{StrToFloatX(S(temperatureEdit_->text())), StrToFloatX(S(pressureEdit_->text()))});
  state_.RunInstrumentJob([this, air] { *air = state_.Instrument().GetAtmosphere(*air); },
                          [this, air] {
                            temperatureEdit_->setText(Q(FormatNum(0, 1, air->x)));
                            pressureEdit_->setText(Q(FormatNum(0, 1, air->y)));
                          });
}

}  // namespace qzv::ui

namespace qzv::ui {

void StationPage::ShowContinuedStation() {
  const QString name = Q(state_.doc.recording.stationNameEdit);
  stationNameBox_->setEditText(name);
  observerEdit_->setText(Q(state_.doc.station.observer));
  recorderEdit_->setText(Q(state_.doc.station.recorder));
  for (int i = 0; i < kWeatherItemCount; ++i) {
    if (state_.doc.station.weather == kWeatherItems[i])
      weatherBox_->setCurrentIndex(i);
  }
  ApplyStationName();
}

}  // namespace qzv::ui
