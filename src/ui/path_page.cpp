#include "ui/path_page.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "foundation/files.h"
#include "ui/form_widgets.h"
#include "ui/main_state.h"
#include "ui/message_box.h"
#include "ui/settings_files.h"

namespace qzv::ui {

PathPage::PathPage(MainState& state, QWidget* parent) : QWidget(parent), state_(state) {
  setObjectName(QStringLiteral("TabSheetPath"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("项目目录"), this));
  projectLabel_ = MakeLabel(this, "Label11", QString());
  projectLabel_->setWordWrap(true);
  projectLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont font = projectLabel_->font();
  font.setPointSize(font.pointSize() + 2);
  font.setBold(true);
  projectLabel_->setFont(font);
  layout->addWidget(projectLabel_);
  chooseButton_ = MakeButton(this, "btnChooseProject", QStringLiteral("选择项目目录..."));
  layout->addWidget(chooseButton_, 0, Qt::AlignLeft);
  layout->addStretch();

  connect(chooseButton_, &QPushButton::clicked, this, [this] {
    const QString folder = chooseFolder ? chooseFolder()
                                        : QFileDialog::getExistingDirectory(
                                              this, QStringLiteral("选择项目目录"), Q(state_.ProjectDir()));
    if (!folder.isEmpty())
      ChooseFolder(S(folder));
  });
  connect(&state_, &MainState::projectChanged, this, &PathPage::ShowProject);
  connect(&state_, &MainState::runStateChanged, this,
          [this](bool running) { chooseButton_->setEnabled(!running); });
  ShowProject();
}

void PathPage::ChooseFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    Warn(this, QStringLiteral("目录 %1 不存在").arg(Q(folder)));
    return;
  }
  std::string project = ProjectRootOf(folder);
  while (project.size() > 1 && (project.back() == '/' || project.back() == '\\'))
    project.pop_back();
  state_.SetProject(project);
}

void PathPage::ShowProject() {
  const std::string& dir = state_.ProjectDir();
  projectLabel_->setText(dir.empty() ? QStringLiteral("（未选择项目目录）") : Q(dir));
  projectLabel_->setStyleSheet(dir.empty() ? QStringLiteral("color: red;") : QString());
}

}  // namespace qzv::ui
