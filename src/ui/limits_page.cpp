#include "ui/limits_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "observation/tolerance_check.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

namespace {

// The banner whose last four characters the version label shows.
constexpr const char* kBanner = "KOR circleMeasure program,Ver3.1";

struct SpinSpec {
  int field;  // byte of TsurveyLimits
  const char* objectName;
  const char* caption;
  int minimum;
  int maximum;
  bool readOnly;
};

// The tolerances in the order the page shows them. Counts of readings are
// one digit in an observation code; tolerances are at least 1 (0 would
// refuse every value).
constexpr SpinSpec kSpins[] = {
    {0, "Edit15", "方向测回数", 1, 255, true},
    {2, "Edit16", "同测回2C互差(″)", 1, 255, false},
    {3, "Edit17", "各测回2C互差(″)", 1, 255, false},
    {4, "Edit20", "半测回归零差(″)", 1, 255, false},
    {5, "Edit19", "各测回方向值互差(″)", 1, 255, false},
    {13, "Edit5", "方向数大于 … 个归零", 0, 255, false},
    {6, "Edit21", "竖角测回数", 1, 255, true},
    {7, "Edit24", "同测回指标差互差(″)", 1, 255, false},
    {8, "Edit23", "各测回竖角互差(″)", 1, 255, false},
    {9, "Edit25", "距离测回数", 1, 255, true},
    {10, "Edit26", "读数次数", 1, 9, false},
    {11, "Edit27", "读数互差(mm)", 1, 255, false},
    {12, "Edit28", "各测回距离互差(mm)", 1, 255, false},
};

}  // namespace

LimitsPage::LimitsPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheet4"));
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);

  auto* presetRow = new QHBoxLayout;
  presetRow->addWidget(new QLabel(QStringLiteral("规范"), content));
  presetBox_ = new QComboBox(content);
  presetBox_->setObjectName(QStringLiteral("cmbPreset"));
  presetBox_->setMinimumHeight(kTouchHeight - 8);
  presetBox_->setMinimumWidth(320);
  presetRow->addWidget(presetBox_, 1);
  savePresetButton_ = MakeButton(content, "btnSavePreset", QStringLiteral("存为规范"),
                                 QStringLiteral("把当前限差存为本单位的规范"));
  presetRow->addWidget(savePresetButton_);
  layout->addLayout(presetRow);
  presetSource_ = MakeLabel(content, "lblPresetSource", QString());
  presetSource_->setWordWrap(true);
  layout->addWidget(presetSource_);

  auto* gradeBox = new QGroupBox(QStringLiteral("仪器等级"), content);
  gradeBox->setObjectName(QStringLiteral("RadioGroup1"));
  auto* gradeLayout = new QHBoxLayout(gradeBox);
  gradeGroup_ = new QButtonGroup(this);
  for (int i = 0; i < static_cast<int>(kGradeNames.size()); ++i) {
    const QString name = QString::fromUtf8(kGradeNames[i].data(), static_cast<int>(kGradeNames[i].size()));
    auto* radio = MakeRadio(gradeBox, "", name);
    radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
    gradeGroup_->addButton(radio, i);
    gradeLayout->addWidget(radio);
  }
  gradeLayout->addStretch();
  layout->addWidget(gradeBox);

  auto* grid = new QGridLayout;
  int row = 0;
  int col = 0;
  for (const SpinSpec& spec : kSpins) {
    auto* label = new QLabel(QString::fromUtf8(spec.caption), content);
    QSpinBox* spin = MakeSpin(content, spec.objectName, spec.minimum, spec.maximum, spec.minimum);
    spin->setReadOnly(spec.readOnly);
    if (spec.readOnly)
      spin->setButtonSymbols(QSpinBox::NoButtons);
    label->setBuddy(spin);
    spins_[spec.field] = spin;
    captions_[spec.field] = label;
    captionTexts_[spec.field] = label->text();
    grid->addWidget(label, row, col * 2);
    grid->addWidget(spin, row, col * 2 + 1);
    connect(spin, &QSpinBox::valueChanged, this, &LimitsPage::Collect);
    if (++col == 2) {
      col = 0;
      ++row;
    }
  }
  // The limits beyond the 16 bytes: 0 leaves the check off.
  faceDistSpin_ = MakeSpin(content, "EditFaceDist", 0, 255, 0);
  faceDistSpin_->setSpecialValueText(QStringLiteral("不检查"));
  steepSpin_ = MakeSpin(content, "EditSteep", 0, 90, 0);
  steepSpin_->setSpecialValueText(QStringLiteral("不区分"));
  const std::pair<QSpinBox*, const char*> extras[] = {{faceDistSpin_, "正倒镜距离差(mm)"},
                                                      {steepSpin_, "陡峭视线竖角大于(°)"}};
  for (int i = 0; i < 2; ++i) {
    auto* label = new QLabel(QString::fromUtf8(extras[i].second), content);
    captions_[kLimitFieldCount + i] = label;
    captionTexts_[kLimitFieldCount + i] = label->text();
    grid->addWidget(label, row, col * 2);
    grid->addWidget(extras[i].first, row, col * 2 + 1);
    connect(extras[i].first, &QSpinBox::valueChanged, this, &LimitsPage::Collect);
    if (++col == 2) {
      col = 0;
      ++row;
    }
  }
  layout->addLayout(grid);

  check2CInSetBox_ = MakeCheckBox(content, "CheckBox2", QStringLiteral("同测回2C互差"), false);
  checkClosingBox_ = MakeCheckBox(content, "CheckBox5", QStringLiteral("半测回归零差"), true);
  auto* flags = new QHBoxLayout;
  flags->addWidget(check2CInSetBox_);
  flags->addWidget(checkClosingBox_);
  flags->addStretch();
  layout->addLayout(flags);
  connect(check2CInSetBox_, &QCheckBox::toggled, this, &LimitsPage::Collect);
  connect(checkClosingBox_, &QCheckBox::toggled, this, &LimitsPage::Collect);

  auto* checkBox = new QGroupBox(QStringLiteral("观测限差检查"), content);
  auto* checkLayout = new QHBoxLayout(checkBox);
  automaticCheckRadio_ = MakeRadio(checkBox, "RadioButton1", QStringLiteral("自动"));
  manualCheckRadio_ = MakeRadio(checkBox, "RadioButton2", QStringLiteral("人工"));
  automaticCheckRadio_->setChecked(true);
  checkLayout->addWidget(automaticCheckRadio_);
  checkLayout->addWidget(manualCheckRadio_);
  checkLayout->addStretch();
  layout->addWidget(checkBox);
  connect(automaticCheckRadio_, &QRadioButton::toggled, this, &LimitsPage::Collect);

  const std::string banner = kBanner;
  layout->addWidget(
      MakeLabel(content, "lblversion",
                QStringLiteral("Version:") + QString::fromStdString(banner.substr(banner.size() - 4))));
  layout->addStretch();

  auto* scroll = new QScrollArea(this);
  scroll->setWidget(content);
  scroll->setWidgetResizable(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  connect(gradeGroup_, &QButtonGroup::idClicked, this, &LimitsPage::GradeClicked);
  connect(presetBox_, &QComboBox::activated, this, &LimitsPage::PresetChosen);
  connect(savePresetButton_, &QPushButton::clicked, this, &LimitsPage::SavePreset);
  connect(&state_, &MainState::runStateChanged, this, [this](bool running) { setEnabled(!running); });
  LoadPresets();
  ApplyLimits(state_.doc.limits);
}

ExtraLimits LimitsPage::CollectExtra() const {
  ExtraLimits extra;
  extra.maxFaceDistDiff = static_cast<std::uint8_t>(faceDistSpin_->value());
  extra.steepSightDeg = static_cast<std::uint8_t>(steepSpin_->value());
  return extra;
}

void LimitsPage::ApplyExtra(const ExtraLimits& extra) {
  applying_ = true;
  faceDistSpin_->setValue(extra.maxFaceDistDiff);
  steepSpin_->setValue(extra.steepSightDeg);
  applying_ = false;
  Collect();
}

void LimitsPage::LoadPresets() {
  const UserPresets user = ReadUserPresets(UserPresetsPath());
  if (!user.ok())
    Warn(this, Q(user.error));
  presets_ = AllPresets(user.presets);
  const QSignalBlocker block(presetBox_);
  presetBox_->clear();
  for (const TolerancePreset& preset : presets_)
    presetBox_->addItem(Q(preset.name));
  presetBox_->addItem(Q(std::string(kCustomPresetName)));
}

void LimitsPage::PresetChosen(int index) {
  if (index < 0 || index >= static_cast<int>(presets_.size()))
    return;
  const TolerancePreset preset = presets_[static_cast<std::size_t>(index)];
  applying_ = true;
  ApplyLimits(preset.values.limits);
  applying_ = true;
  faceDistSpin_->setValue(preset.values.extra.maxFaceDistDiff);
  steepSpin_->setValue(preset.values.extra.steepSightDeg);
  applying_ = false;
  Collect();
  const int sets = preset.RequiredSets();
  if (SetCountChanges(state_.doc.task, sets) &&
      AskYesNo(this, QStringLiteral("规范"),
               QStringLiteral("%1要求%2个测回，把测回任务改为%2个测回吗?").arg(Q(preset.name)).arg(sets))) {
    state_.doc.task.SetCount(sets);
    emit state_.documentChanged();
  }
}

void LimitsPage::ShowPreset() {
  const PresetLimits values{CollectLimits(), CollectExtra()};
  const TolerancePreset* preset = MatchingPreset(presets_, values);
  {
    const QSignalBlocker block(presetBox_);
    presetBox_->setCurrentIndex(preset ? static_cast<int>(preset - presets_.data())
                                       : presetBox_->count() - 1);
  }
  bool unconfirmed = false;
  for (int field = 0; field < kPresetFieldCount; ++field) {
    QLabel* caption = captions_[field];
    if (caption == nullptr)
      continue;
    const LimitClause* clause = preset ? preset->ClauseOf(field) : nullptr;
    QString text = captionTexts_[field];
    QString tip;
    if (clause != nullptr) {
      tip = Q(clause->clause) + (clause->confirmed ? QString() : QStringLiteral("（未核实）"));
      if (!clause->confirmed) {
        text += QStringLiteral("*");
        unconfirmed = true;
      }
    }
    caption->setText(text);
    caption->setToolTip(tip);
  }
  QString source;
  if (preset != nullptr && !preset->standard.empty())
    source = QStringLiteral("依据：") + Q(preset->standard);
  if (unconfirmed)
    source += QStringLiteral("　带*的限差尚未与规范原文核实，请核对后使用");
  presetSource_->setText(source);
  presetSource_->setStyleSheet(unconfirmed ? QStringLiteral("color: #b05000;") : QString());
}

void LimitsPage::SavePreset() {
  const std::optional<QString> name =
      AskText(this, QStringLiteral("存为规范"), QStringLiteral("规范名称："), {});
  if (!name || name->trimmed().isEmpty())
    return;
  const std::string text = S(name->trimmed());
  const std::string problem = UserPresetNameProblem(text);
  if (!problem.empty()) {
    Warn(this, Q(problem));
    return;
  }
  const std::string error = SaveUserPreset(UserPresetsPath(), text, {CollectLimits(), CollectExtra()});
  if (!error.empty()) {
    Warn(this, Q(error));
    return;
  }
  LoadPresets();
  ShowPreset();
}

TsurveyLimits LimitsPage::CollectLimits() const {
  TsurveyLimits limits = state_.doc.limits;
  for (int field = 0; field < kLimitFieldCount; ++field) {
    if (spins_[field] != nullptr)
      SetLimitField(limits, field, static_cast<std::uint8_t>(spins_[field]->value()));
  }
  limits.check2CInSet = check2CInSetBox_->isChecked() ? 1 : 0;
  limits.checkClosing = checkClosingBox_->isChecked() ? 1 : 0;
  const int grade = gradeGroup_->checkedId();
  if (grade >= 0)
    limits.gradeIndex = static_cast<std::uint8_t>(grade);
  return limits;
}

void LimitsPage::ApplyLimits(const TsurveyLimits& limits) {
  applying_ = true;
  for (int field = 0; field < kLimitFieldCount; ++field) {
    if (spins_[field] != nullptr)
      spins_[field]->setValue(LimitField(limits, field));
  }
  check2CInSetBox_->setChecked(limits.check2CInSet != 0);
  checkClosingBox_->setChecked(limits.checkClosing != 0);
  if (QAbstractButton* grade = gradeGroup_->button(limits.gradeIndex))
    grade->setChecked(true);
  applying_ = false;
  Collect();
}

bool LimitsPage::AutomaticCheck() const {
  return automaticCheckRadio_->isChecked();
}

void LimitsPage::SetAutomaticCheck(bool automatic) {
  (automatic ? automaticCheckRadio_ : manualCheckRadio_)->setChecked(true);
}

void LimitsPage::GradeClicked(int gradeIndex) {
  ApplyLimits(ApplyGradeDefaults(CollectLimits(), gradeIndex));
}

void LimitsPage::Collect() {
  if (applying_)
    return;
  state_.doc.limits = CollectLimits();
  state_.doc.checkMode = AutomaticCheck() ? CheckMode::automatic : CheckMode::manual;
  state_.doc.extraLimits = CollectExtra();
  ShowPreset();
  emit limitsChanged();
}

}  // namespace qzv::ui
