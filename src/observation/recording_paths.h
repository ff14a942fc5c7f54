#pragma once
// Small path helpers shared by the recording and backup files.

#include <ctime>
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

// SURVEY (created when missing) joined with the station file's base name,
// as StationFilePath chooses it, before any number.
PathResult StationBasePath(RecordingState& state, std::string_view kind, std::string_view name,
                           const std::tm& today);
// The n-th name of a station file: A, A.1, A.2 … (A.M, A.M1 … when the base
// holds a ".").
std::string StationCandidate(const std::string& basePath, int n);
int FirstFreeStationNumber(const std::string& basePath);
// Writes the lines as a new station file under the first name free at that
// moment (as StationFilePath chooses it); never replaces a file.
PathResult SaveNewStationLines(RecordingState& state, std::string_view name, const std::tm& today,
                               const StringList& lines);

}  // namespace qzv::recording_detail
