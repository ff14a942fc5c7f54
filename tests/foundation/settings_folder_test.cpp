#include "foundation/settings_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "posix_env.h"

namespace qzv {
namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->existed)
        setenv(it->name, it->value.c_str(), 1);
      else
        unsetenv(it->name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool existed;
  };
  std::vector<Saved> saved_;
};

#ifdef _WIN32
TEST(SettingsFolder, OverrideThenAppData) {
  Environment env;
  env.Set(kSettingsFolderVariable, "D:\\qzv-settings");
  env.Set("APPDATA", "C:\\Users\\crew\\AppData\\Roaming");
  EXPECT_EQ(SettingsFolder(), "D:\\qzv-settings");
  env.Set(kSettingsFolderVariable, nullptr);
  EXPECT_EQ(SettingsFolder(), "C:\\Users\\crew\\AppData\\Roaming\\qzv");
}
#else
TEST(SettingsFolder, OverrideThenXdgThenHome) {
  Environment env;
  env.Set(kSettingsFolderVariable, "/tmp/qzv-settings");
  env.Set("XDG_CONFIG_HOME", "/x/config");
  env.Set("HOME", "/home/crew");
  EXPECT_EQ(SettingsFolder(), "/tmp/qzv-settings");
  env.Set(kSettingsFolderVariable, "");
  EXPECT_EQ(SettingsFolder(), "/x/config/qzv");
  env.Set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(SettingsFolder(), "/home/crew/.config/qzv");
}

#endif

TEST(SettingsFolder, EnsureCreatesTheFolder) {
  Environment env;
  auto root = std::filesystem::temp_directory_path() / ("qzv-settings-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string folder = (root / "a" / "b").string();
  env.Set(kSettingsFolderVariable, folder.c_str());
  EXPECT_EQ(EnsureSettingsFolder(), folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qzv
