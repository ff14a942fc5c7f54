#pragma once
// The sub-tab "限差": the set counts and tolerances (one spin box per byte
// of TsurveyLimits), the instrument grade and the check mode.

#include <QWidget>
#include <array>

#include "station/limits.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace qzv::ui {

class MainState;

class LimitsPage : public QWidget {
  Q_OBJECT
 public:
  LimitsPage(MainState& state, QWidget* parent = nullptr);

  // The controls into a TsurveyLimits.
  TsurveyLimits CollectLimits() const;
  // A TsurveyLimits into the controls, the grade last (without applying the
  // grade's defaults over the values).
  void ApplyLimits(const TsurveyLimits& limits);
  bool AutomaticCheck() const;
  void SetAutomaticCheck(bool automatic);

 signals:
  void limitsChanged();

 private:
  void GradeClicked(int gradeIndex);  // RadioGroup1Click
  void Collect();

  MainState& state_;
  // One control per byte of TsurveyLimits; the two flags are check boxes.
  std::array<QSpinBox*, kLimitFieldCount> spins_{};
  QCheckBox* check2CInSetBox_ = nullptr;         // CheckBox2
  QCheckBox* checkClosingBox_ = nullptr;         // CheckBox5
  QButtonGroup* gradeGroup_ = nullptr;           // RadioGroup1
  QRadioButton* automaticCheckRadio_ = nullptr;  // RadioButton1
  QRadioButton* manualCheckRadio_ = nullptr;     // RadioButton2
  bool applying_ = false;
};

}  // namespace qzv::ui
