#pragma once
// The tab "测量": the observation mode, the start / pause / continue button
// with the status, the pause panel (目标重测, 测回重测, 测回取消, 结束), the
// progress and the current-set grid.

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace qzv::ui {

class MainState;
class TextGridModel;

class MeasurePage : public QWidget {
  Q_OBJECT
 public:
  MeasurePage(MainState& state, QWidget* parent = nullptr);

  // What must hold before "开始": the reason it cannot start, or empty.
  // Set by the main window (project chosen, station page valid).
  std::function<std::string()> startRefusal;
  // Shows the document's display anew.
  void Refresh();

 signals:
  // The window's caption changed ("k/n:正:T1", "导线测量").
  void captionChanged(const QString& caption);

 private:
  void SvyClicked();        // btnSVY
  void StatusClicked();     // btnSVYStatus / sgrd_crntSet click
  void ModeClicked();       // RadioButton4Click
  void ColumnBoxClicked();  // CheckBox19Click
  void ShowMode();
  void UpdateEnabled();

  MainState& state_;
  TextGridModel* model_ = nullptr;
  QWidget* upperPanel_ = nullptr;
  QRadioButton* manualRadio_ = nullptr;     // RadioButton3 "手输"
  QRadioButton* fetchRadio_ = nullptr;      // RadioButton5 "拉取"
  QRadioButton* automaticRadio_ = nullptr;  // RadioButton4 "全自动"
  QPushButton* statusButton_ = nullptr;     // btnSVYStatus
  QPushButton* svyButton_ = nullptr;        // btnSVY
  QWidget* pausePanel_ = nullptr;
  QPushButton* targetAgainButton_ = nullptr;  // btnTargetAgain
  QPushButton* setAgainButton_ = nullptr;     // btnSetAgain
  QPushButton* setCancelButton_ = nullptr;    // BtnSetCancel
  QPushButton* stopButton_ = nullptr;         // btnStopSVY
  QCheckBox* faceColumnBox_ = nullptr;        // CheckBox19 "镜位"
  QCheckBox* directionColumnBox_ = nullptr;   // CheckBox22 "方向"
  QCheckBox* zenithColumnBox_ = nullptr;      // CheckBox20 "天顶距"
  QCheckBox* slopeColumnBox_ = nullptr;       // CheckBox21 "斜距"
  QPushButton* panelButton_ = nullptr;        // Button4 "隐︽" / "显︾"
  QLabel* targetTitleLabel_ = nullptr;        // Label12
  QLabel* setProgressLabel_ = nullptr;        // Label30
  QLabel* faceLabel_ = nullptr;               // Label1
  QLabel* targetLabel_ = nullptr;             // Label31
  QTableView* grid_ = nullptr;                // sgrd_crntSet
};

}  // namespace qzv::ui
