#pragma once

#include <QMainWindow>

class QTabWidget;

namespace qzv::app {

// The main window: one page control with the five tabs of the program.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);

 private:
  QTabWidget* tabs_ = nullptr;
};

}  // namespace qzv::app
