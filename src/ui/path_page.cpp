#include "ui/path_page.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/files.h"
#include "foundation/text.h"
#include "observation/recording_folders.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"
#include "ui/station_actions.h"

namespace qzv::ui {

PathPage::PathPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetPath"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("项目目录"), this));
  projectLabel_ = MakeLabel(this, "Label11", QString());
  projectLabel_->setWordWrap(true);
  projectLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = projectLabel_->font();
  font.setPointSize(font.pointSize() + 2);
  font.setBold(true);
  projectLabel_->setFont(font);
  top->addWidget(projectLabel_, 1);
  chooseButton_ = MakeButton(this, "btnChooseProject", QStringLiteral("选择项目目录..."));
  top->addWidget(chooseButton_);
  layout->addLayout(top);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  folderModel_ = new QFileSystemModel(this);
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folderModel_->setReadOnly(true);
  folderModel_->setRootPath(QString());
  folderTree_ = new QTreeView(splitter);
  folderTree_->setObjectName(QStringLiteral("ShellTreeView1"));
  folderTree_->setModel(folderModel_);
  folderTree_->setHeaderHidden(true);
  for (int column = 1; column < folderModel_->columnCount(); ++column)
    folderTree_->hideColumn(column);
  folderTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fileList_ = new QListWidget(splitter);
  fileList_->setObjectName(QStringLiteral("FileListBox1"));
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  splitter->addWidget(folderTree_);
  splitter->addWidget(fileList_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  folderNameEdit_ = MakeEdit(this, "Edit6", QString());
  folderNameEdit_->setPlaceholderText(QStringLiteral("新目录名"));
  createButton_ = MakeButton(this, "Button5", QStringLiteral("创建目录"));
  removeFolderButton_ = MakeButton(this, "Button10", QStringLiteral("删除目录"));
  deleteFileButton_ = MakeButton(this, "Button26", QStringLiteral("删除文件"));
  continueButton_ =
      MakeButton(this, "Button32", QStringLiteral("续测"), QStringLiteral("读入所选测站文件，接着观测"));
  restoreButton_ =
      MakeButton(this, "Button12", QStringLiteral("备复"), QStringLiteral("由所选备份目录恢复测站文件"));
  continueButton_->hide();
  restoreButton_->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{folderNameEdit_, createButton_, removeFolderButton_,
                                                    deleteFileButton_, continueButton_, restoreButton_}) {
    buttons->addWidget(w);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  connect(chooseButton_, &QPushButton::clicked, this, [this] {
    const QString folder = chooseFolder ? chooseFolder()
                                        : QFileDialog::getExistingDirectory(
                                              this, QStringLiteral("选择项目目录"), Q(state_.ProjectDir()));
    if (!folder.isEmpty())
      ChooseFolder(S(folder));
  });
  connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid())
              FolderSelected(folderModel_->filePath(current));
          });
  // The folders load in the background: the chosen one is scrolled to
  // once its parents are there.
  connect(folderModel_, &QFileSystemModel::directoryLoaded, this, &PathPage::ScrollToFolder);
  connect(fileList_, &QListWidget::itemSelectionChanged, this, &PathPage::FilesSelected);
  connect(createButton_, &QPushButton::clicked, this, &PathPage::CreateFolder);
  connect(folderNameEdit_, &QLineEdit::returnPressed, this, &PathPage::CreateFolder);
  connect(removeFolderButton_, &QPushButton::clicked, this, &PathPage::RemoveFolder);
  connect(deleteFileButton_, &QPushButton::clicked, this, &PathPage::DeleteFiles);
  connect(continueButton_, &QPushButton::clicked, this, &PathPage::Continue);
  connect(restoreButton_, &QPushButton::clicked, this, &PathPage::Restore);
  connect(&state_, &MainState::projectChanged, this, &PathPage::ShowProject);
  connect(&state_, &MainState::stationFilesChanged, this, &PathPage::FillFileList);
  connect(&state_, &MainState::runStateChanged, this, [this](bool running) {
    if (!running)
      FillFileList();
    EnableControls();
  });
  ShowProject();
  EnableControls();
}

void PathPage::ScrollToFolder() {
  if (folderTree_->currentIndex().isValid())
    folderTree_->scrollTo(folderTree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void PathPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A view scrolls only once it is laid out.
  QTimer::singleShot(0, this, &PathPage::ScrollToFolder);
}

void PathPage::EnableControls() {
  const bool free = !state_.Running();
  // While a station is observed its project and files stay where they are.
  for (QWidget* w : std::initializer_list<QWidget*>{chooseButton_, folderTree_, removeFolderButton_,
                                                    deleteFileButton_, continueButton_, restoreButton_}) {
    w->setEnabled(free);
  }
}

void PathPage::ChooseFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    Warn(this, QStringLiteral("目录 %1 不存在").arg(Q(folder)));
    return;
  }
  const QModelIndex index = folderModel_->index(Q(folder));
  if (index.isValid() && folderTree_->currentIndex() != index) {
    folderTree_->setCurrentIndex(index);  // runs FolderSelected
    folderTree_->scrollTo(index);
  } else {
    FolderSelected(Q(folder));
  }
}

void PathPage::FolderSelected(const QString& path) {
  const FolderSelection selection = SelectFolder(S(QDir::toNativeSeparators(path)));
  folder_ = selection.folder;
  isSurveyFolder_ = selection.isSurveyFolder;
  showRestore_ = selection.showRestore;
  restoreButton_->setVisible(showRestore_);
  FillFileList();
  if (!selecting_ && selection.projectDir != state_.ProjectDir())
    state_.SetProject(selection.projectDir);
}

void PathPage::FillFileList() {
  fileList_->clear();
  if (!folder_.empty()) {
    const QStringList files = QDir(Q(folder_)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    fileList_->addItems(files);
  }
  FilesSelected();
}

StringList PathPage::SelectedFiles() const {
  StringList files;
  for (const QListWidgetItem* item : fileList_->selectedItems())
    files.push_back(S(item->text()));
  return files;
}

void PathPage::FilesSelected() {
  FolderSelection selection;
  selection.isSurveyFolder = isSurveyFolder_;
  continueButton_->setVisible(ShowContinue(selection, static_cast<int>(fileList_->selectedItems().size())));
}

void PathPage::ShowProject() {
  const std::string& dir = state_.ProjectDir();
  projectLabel_->setText(dir.empty() ? QStringLiteral("（未选择项目目录）") : Q(dir));
  projectLabel_->setStyleSheet(dir.empty() ? QStringLiteral("color: red;")
                                           : QStringLiteral("color: #b00000;"));
  // The tree shows the project unless the folder chosen lies in it.
  if (dir.empty() || (!folder_.empty() && SelectFolder(folder_).projectDir == dir))
    return;
  const QModelIndex index = folderModel_->index(Q(dir));
  if (!index.isValid())
    return;
  selecting_ = true;
  folderTree_->setCurrentIndex(index);
  folderTree_->scrollTo(index);
  selecting_ = false;
}

void PathPage::CreateFolder() {
  if (folder_.empty()) {
    Inform(this, QStringLiteral("请先在目录树中选择一个目录"));
    return;
  }
  const std::string name = Trim(S(folderNameEdit_->text()));
  const std::string error = CreateSubfolder(folder_, name);
  if (!error.empty()) {
    Warn(this, Q(error) + QStringLiteral("\n") + Q(JoinPath(folder_, name)));
    return;
  }
  folderNameEdit_->clear();
}

void PathPage::RemoveFolder() {
  if (folder_.empty())
    return;
  if (!AskYesNo(this, QStringLiteral("警告"), QStringLiteral("真的要删除目录吗?\r\n") + Q(folder_)))
    return;
  const std::string removed = folder_;
  const std::string error = RemoveEmptyFolder(removed);
  if (!error.empty()) {
    Warn(this, Q(error));
    return;
  }
  folder_.clear();
  ChooseFolder(std::filesystem::path(removed).parent_path().string());
}

void PathPage::DeleteFiles() {
  const StringList files = SelectedFiles();
  if (files.empty()) {
    Inform(this, QStringLiteral("请先在文件列表中选择要删除的文件"));
    return;
  }
  bool deleted = false;
  for (const std::string& file : files)
    deleted = DeleteFileAsked(state_.host, JoinPath(folder_, file)) || deleted;
  FillFileList();
  if (deleted)
    emit state_.stationFilesChanged();
}

void PathPage::Continue() {
  const StringList files = SelectedFiles();
  if (files.size() != 1)
    return;
  ContinueStationFile(state_, this, JoinPath(folder_, files.front()));
}

void PathPage::Restore() {
  if (showRestore_)
    RestoreRunFolder(state_, this, folder_);
}

}  // namespace qzv::ui
