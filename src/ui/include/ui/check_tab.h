#pragma once
// The main tab "检查": "往返较差" of the current station (distances or
// height differences against the stations that observed back to it) and,
// while the tab "数据" does not hold it, the page "网形".

#include <QWidget>
#include <memory>

#include "observation/meas_grid.h"

class QRadioButton;
class QTabWidget;
class QTableView;

namespace qzv::ui {

class MainState;
class TextGridModel;

class CheckTab : public QWidget {
  Q_OBJECT
 public:
  CheckTab(MainState& state, QWidget* parent = nullptr);
  ~CheckTab() override;

  // RadioButton6Click / RadioButton7Click.
  void ForwardBackCheck(bool useDistance);
  const TextGrid& grid() const { return grid_; }

 private:
  MainState& state_;
  TextGrid grid_;
  TextGridModel* model_ = nullptr;
  QTableView* view_ = nullptr;             // sgrd_chk
  QRadioButton* distanceRadio_ = nullptr;  // RadioButton6
  QRadioButton* heightRadio_ = nullptr;    // RadioButton7
  QTabWidget* pages_ = nullptr;
};

}  // namespace qzv::ui
