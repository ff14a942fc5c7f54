#pragma once
// The sub-tab "限差": the set counts and tolerances (one spin box per byte
// of TsurveyLimits), the instrument grade and the check mode.

#include <QWidget>
#include <array>
#include <vector>

#include "station/limits.h"
#include "station/presets.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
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
  ExtraLimits CollectExtra() const;
  void ApplyExtra(const ExtraLimits& extra);
  bool AutomaticCheck() const;
  void SetAutomaticCheck(bool automatic);

 signals:
  void limitsChanged();

 private:
  void GradeClicked(int gradeIndex);  // RadioGroup1Click
  void Collect();
  // "规范": the chosen preset's values into the fields, and its number of
  // sets into the task after a question.
  void PresetChosen(int index);
  // The preset matching the fields ("自定义" when none), its source and
  // which of its values are unconfirmed.
  void ShowPreset();
  void SavePreset();  // "存为规范"
  void LoadPresets();

  MainState& state_;
  // One control per byte of TsurveyLimits; the two flags are check boxes.
  std::array<QSpinBox*, kLimitFieldCount> spins_{};
  QCheckBox* check2CInSetBox_ = nullptr;         // CheckBox2
  QCheckBox* checkClosingBox_ = nullptr;         // CheckBox5
  QButtonGroup* gradeGroup_ = nullptr;           // RadioGroup1
  QRadioButton* automaticCheckRadio_ = nullptr;  // RadioButton1
  QRadioButton* manualCheckRadio_ = nullptr;     // RadioButton2
  QComboBox* presetBox_ = nullptr;               // cmbPreset "规范"
  QLabel* presetSource_ = nullptr;               // lblPresetSource
  QSpinBox* faceDistSpin_ = nullptr;             // EditFaceDist
  QSpinBox* steepSpin_ = nullptr;                // EditSteep
  QPushButton* savePresetButton_ = nullptr;      // btnSavePreset
  // The caption of each preset field (the 16 bytes, then the two extra).
  std::array<QLabel*, kPresetFieldCount> captions_{};
  std::array<QString, kPresetFieldCount> captionTexts_{};
  std::vector<TolerancePreset> presets_;
  bool applying_ = false;
};

}  // namespace qzv::ui
