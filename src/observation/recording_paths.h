#pragma once
// Small path helpers shared by the recording and backup files.

#include <string>
#include <string_view>

#include "foundation/types.h"
#include "observation/recording.h"

namespace qzv::recording_detail {

// The project directory in use: projectDir, else the program's directory
// (which then becomes the project).
std::string UseProjectDir(RecordingState& state);
// Creates folder (and its parents) when missing; an error text on failure.
std::string EnsureFolder(const std::string& folder);
bool PathExists(const std::string& path);
// The last part of a path (after its last separator).
std::string FileNameOf(std::string_view path);
// The folder part of a path (before its last separator).
std::string FolderOf(std::string_view path);
// The parts of a folder path split at "\" (or "/"), trailing separators
// dropped.
StringList PathParts(std::string_view folder);

}  // namespace qzv::recording_detail
