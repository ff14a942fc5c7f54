#pragma once
// The sub-tab "点学习": the learned positions of the targets (SGRD_learnpnt),
// importing the set's targets, aiming and measuring a target, and learning
// the others from the coordinate library.

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTableView;

namespace qzv::ui {

class MainState;
class TextGridModel;

class LearningPage : public QWidget {
  Q_OBJECT
 public:
  LearningPage(MainState& state, QWidget* parent = nullptr);

  void SetAutoLearn(bool on);
  bool AutoLearn() const;
  // Shows the grid anew after the document changed.
  void Refresh();

 private:
  void ImportPoints();   // Button21 "导入方向点"
  void MeasureTarget();  // Button11 "照准测量"
  void LearnNow();       // Button1 "自学"
  void UpdateEnabled();

  MainState& state_;
  TextGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;            // SGRD_learnpnt
  QPushButton* importButton_ = nullptr;   // Button21
  QPushButton* upButton_ = nullptr;       // Button20
  QPushButton* downButton_ = nullptr;     // Button28
  QPushButton* measureButton_ = nullptr;  // Button11
  QPushButton* optionsButton_ = nullptr;  // Button2
  QWidget* optionsRow_ = nullptr;
  QCheckBox* mirrorBox_ = nullptr;      // CheckBox16 "仪镜变换"
  QCheckBox* autoLearnBox_ = nullptr;   // CheckBox17 "自动学习"
  QPushButton* learnButton_ = nullptr;  // Button1 "自学"
};

}  // namespace qzv::ui
