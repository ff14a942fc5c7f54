#include "foundation/settings_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"

namespace qzv {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string SettingsFolder() {
  std::string folder = Variable(kSettingsFolderVariable);
  if (!folder.empty())
    return folder;
#ifdef _WIN32
  std::string appData = Variable("APPDATA");
  if (!appData.empty())
    return JoinPath(appData, "qzv");
#endif
  std::string config = Variable("XDG_CONFIG_HOME");
  if (!config.empty())
    return JoinPath(config, "qzv");
  std::string home = Variable("HOME");
  if (home.empty())
    home = ".";
  return JoinPath(JoinPath(home, ".config"), "qzv");
}

std::string EnsureSettingsFolder() {
  std::string folder = SettingsFolder();
  std::error_code error;
  std::filesystem::create_directories(PathFromUtf8(folder), error);
  if (error || !std::filesystem::is_directory(PathFromUtf8(folder), error))
    return {};
  return folder;
}

}  // namespace qzv
