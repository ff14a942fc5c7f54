#pragma once
// The sub-tab "路径": the folder tree and the files of the chosen folder;
// choosing a folder chooses the project above it. Folders are created and
// removed here, files deleted, a stored station continued ("续测") and a
// backup run folder restored ("备复").

#include <QWidget>
#include <functional>
#include <string>

#include "foundation/types.h"

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace qzv::ui {

class MainState;

class PathPage : public QWidget {
  Q_OBJECT
 public:
  PathPage(MainState& state, QWidget* parent = nullptr);

  // Takes folder (or the project above a SURVEY, SVYBAK or TRAVNET folder
  // in it) as the project and selects it in the folder tree; the case of
  // the path is kept.
  void ChooseFolder(const std::string& folder);
  // The folder selected in the tree (no trailing separator), empty before.
  const std::string& SelectedFolder() const { return folder_; }
  // The selected file names of the file list.
  StringList SelectedFiles() const;
  // Replaces the folder dialog (tests): the chosen folder, empty to cancel.
  std::function<QString()> chooseFolder;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowProject();
  void ScrollToFolder();
  void FolderSelected(const QString& path);
  void FillFileList();
  void FilesSelected();
  void CreateFolder();  // Button5
  void RemoveFolder();  // Button10
  void DeleteFiles();   // Button26
  void Continue();      // Button32
  void Restore();       // Button12
  void EnableControls();

  MainState& state_;
  std::string folder_;
  bool showRestore_ = false;
  bool isSurveyFolder_ = false;
  bool selecting_ = false;  // the tree follows the project, not the other way
  QFileSystemModel* folderModel_ = nullptr;
  QTreeView* folderTree_ = nullptr;  // ShellTreeView1
  QListWidget* fileList_ = nullptr;  // FileListBox1
  QLabel* projectLabel_ = nullptr;   // Label11
  QPushButton* chooseButton_ = nullptr;
  QLineEdit* folderNameEdit_ = nullptr;        // Edit6
  QPushButton* createButton_ = nullptr;        // Button5
  QPushButton* removeFolderButton_ = nullptr;  // Button10
  QPushButton* deleteFileButton_ = nullptr;    // Button26
  QPushButton* continueButton_ = nullptr;      // Button32
  QPushButton* restoreButton_ = nullptr;       // Button12
};

}  // namespace qzv::ui
