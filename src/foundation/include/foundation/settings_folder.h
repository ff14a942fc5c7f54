#pragma once
// Where the program keeps the operator's settings files (SVYPARAMS.TXT,
// LASTPRJ.TXT, instParam.txt, INSTLIB.TXT). The window and the command line
// use the same folder, so what one saves the other reads.

#include <string>

namespace qzv {

// The environment variable that overrides the folder (tests, several crews
// on one machine).
inline constexpr const char* kSettingsFolderVariable = "QZV_CONFIG_DIR";

// $QZV_CONFIG_DIR when set and not empty; otherwise the per-user
// configuration folder: $XDG_CONFIG_HOME/qzv or $HOME/.config/qzv (on
// Windows %APPDATA%\qzv). The folder is not created here.
std::string SettingsFolder();

// SettingsFolder(), created (with its parents) when missing. Empty when it
// cannot be created.
std::string EnsureSettingsFolder();

}  // namespace qzv
