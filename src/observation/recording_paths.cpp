#include "recording_paths.h"

#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/text.h"

namespace qzv::recording_detail {

namespace fs = std::filesystem;

std::string UseProjectDir(RecordingState& state) {
  if (state.projectDir.empty()) {
    state.projectDir = state.programDir;
  }
  return state.projectDir;
}

std::string EnsureFolder(const std::string& folder) {
  std::error_code ec;
  if (fs::is_directory(PathFromUtf8(folder), ec)) {
    return {};
  }
  fs::create_directories(PathFromUtf8(folder), ec);
  if (ec || !fs::is_directory(PathFromUtf8(folder))) {
    return "无法创建目录 " + folder + (ec ? " (" + ec.message() + ")" : std::string());
  }
  return {};
}

bool PathExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(PathFromUtf8(path), ec);
}

std::string FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

StringList PathParts(std::string_view folder) {
  const std::string_view separator = folder.find('\\') != std::string_view::npos ? "\\" : "/";
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) {
    folder.remove_suffix(1);
  }
  return SplitText(folder, separator);
}

}  // namespace qzv::recording_detail
