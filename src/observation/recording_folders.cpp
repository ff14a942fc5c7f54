#include "observation/recording_folders.h"

#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "observation/recording.h"
#include "observation/station_name.h"
#include "recording_paths.h"

namespace qzv {

namespace fs = std::filesystem;
using namespace recording_detail;

FolderSelection SelectFolder(std::string_view folder) {
  FolderSelection selection;
  selection.folder = std::string(folder);
  while (selection.folder.size() > 1 && (selection.folder.back() == '/' || selection.folder.back() == '\\')) {
    selection.folder.pop_back();
  }
  selection.projectDir = ProjectRootOf(selection.folder);
  selection.isSurveyFolder = IsSurveyFolder(selection.folder);
  selection.showRestore = IsBackupRunFolder(selection.folder);
  return selection;
}

bool ShowContinue(const FolderSelection& selection, int selectedFiles) {
  return selection.isSurveyFolder && selectedFiles == 1;
}

std::string CreateSubfolder(const std::string& parent, std::string_view name) {
  std::error_code ec;
  if (!IsPlainStationName(name) || !fs::is_directory(PathFromUtf8(parent), ec)) {
    return std::string(kCreateFolderFailed);
  }
  const fs::path folder = PathFromUtf8(JoinPath(parent, name));
  if (!fs::create_directory(folder, ec) || ec) {
    return std::string(kCreateFolderFailed);
  }
  return {};
}

std::string RemoveEmptyFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(PathFromUtf8(folder), ec) || !fs::is_empty(PathFromUtf8(folder), ec)) {
    return "目录不存在或不是空目录：" + folder;
  }
  fs::remove(PathFromUtf8(folder), ec);
  return ec ? "无法删除目录 " + folder + " (" + ec.message() + ")" : std::string();
}

bool DeleteFileAsked(OperatorPrompts& prompts, const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(PathFromUtf8(path), ec)) {
    return false;
  }
  if (!prompts.AskYesNo("警告", "真的要删除文件吗? 请谨慎操作，删除后无法恢复喔！\r\n" + FileNameOf(path))) {
    return false;
  }
  return fs::remove(PathFromUtf8(path), ec) && !ec;
}

bool AskClearStation(OperatorPrompts& prompts) {
  return prompts.AskYesNo("警告", "清空当前测站记录的数据吗?\r\n清空后将丢失本站已记录的所有数据！");
}

}  // namespace qzv
