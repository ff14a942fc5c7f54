#pragma once
// The sub-tab "路径": which project directory the program works in.

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace qzv::ui {

class MainState;

class PathPage : public QWidget {
  Q_OBJECT
 public:
  PathPage(MainState& state, QWidget* parent = nullptr);

  // Takes folder (or the project above a SURVEY, SVYBAK or TRAVNET folder
  // in it) as the project; the case of the path is kept.
  void ChooseFolder(const std::string& folder);
  // Replaces the folder dialog (tests): the chosen folder, empty to cancel.
  std::function<QString()> chooseFolder;

 private:
  void ShowProject();

  MainState& state_;
  QLabel* projectLabel_ = nullptr;  // Label11
  QPushButton* chooseButton_ = nullptr;
};

}  // namespace qzv::ui
