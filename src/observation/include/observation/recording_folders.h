#pragma once
// The folder side of the sub-tab "路径" and the station page: choosing a
// folder, creating and removing folders, deleting a file, and emptying the
// station data — as plain functions; the questions go through the operator
// interface.

#include <string>
#include <string_view>

#include "instrument/operator_prompts.h"

namespace qzv {

// What choosing a folder in the folder tree shows.
struct FolderSelection {
  std::string folder;      // without trailing separator
  std::string projectDir;  // the project above it
  bool isSurveyFolder = false;
  bool showRestore = false;  // "备复": a run folder two levels below SVYBAK
};
FolderSelection SelectFolder(std::string_view folder);
// "续测" is offered for exactly one selected file of a SURVEY folder.
bool ShowContinue(const FolderSelection& selection, int selectedFiles);

inline constexpr std::string_view kCreateFolderFailed = "创建目录失败！";
// "创建目录": creates the folder name inside parent. A name that is not a
// plain name (separators, "..") is refused like any other failure. Returns
// kCreateFolderFailed on failure, else the empty text.
std::string CreateSubfolder(const std::string& parent, std::string_view name);
// "删除目录": removes folder when it is empty; an error text otherwise.
std::string RemoveEmptyFolder(const std::string& folder);
// "删除文件": asks, then deletes. Returns true when the file was deleted.
bool DeleteFileAsked(OperatorPrompts& prompts, const std::string& path);
// "清空测站数据": asks; true when the operator agreed.
bool AskClearStation(OperatorPrompts& prompts);

}  // namespace qzv
