#include "ui/form_prj.h"

#include "foundation/settings_folder.h"
#include "observation/main_settings.h"
#include "ui/settings_files.h"

namespace qzv::ui {

void Tform_prj::RestoreLastProject() {
  const auto lines = ReadTextLines(SettingsFilePath(kLastProjectFileName));
  if (!lines)
    return;
  const auto last = ParseLastProject(*lines);
  if (last && last->restores)
    OpenProject(last->path);
}

std::string Tform_prj::SaveLastProject() {
  if (EnsureSettingsFolder().empty())
    return "无法建立设置文件夹 " + SettingsFolder();
  return WriteTextLines(SettingsFilePath(kLastProjectFileName),
                        LastProjectLines({FormKind(), RestoresLastProject(), ProjectPath()}));
}

void Tform_prj::FormCreate() {
  LoadSettings();
  if (RestoresLastProject())
    RestoreLastProject();
}

std::string Tform_prj::FormClose() {
  if (EnsureSettingsFolder().empty())
    return "无法建立设置文件夹 " + SettingsFolder();
  return WriteTextLines(SettingsFilePath(SettingsFileName()), SettingsLines());
}

}  // namespace qzv::ui
