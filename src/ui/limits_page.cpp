#include "ui/limits_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "observation/tolerance_check.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"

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
    grid->addWidget(label, row, col * 2);
    grid->addWidget(spin, row, col * 2 + 1);
    connect(spin, &QSpinBox::valueChanged, this, &LimitsPage::Collect);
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
  ApplyLimits(state_.doc.limits);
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
  emit limitsChanged();
}

}  // namespace qzv::ui
