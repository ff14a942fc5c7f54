#pragma once
// File, folder and time helpers used by every module, and the fixed names of
// a project directory.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

inline constexpr std::string_view kControlDir = "CONTROL";
inline constexpr std::string_view kSurveyDir = "SURVEY";
inline constexpr std::string_view kBackupDir = "SVYBAK";
inline constexpr std::string_view kTraverseDir = "TRAVNET";

// A path from UTF-8 text and back: on Windows the wide path the system
// calls take, with the names' Chinese characters intact.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// dir + separator (unless dir ends with one) + name, then ext the same way
// when ext is not empty.
std::string JoinPath(std::string_view dir, std::string_view name, std::string_view ext = {});
// Names of the entries of dir matching mask ("*" and "?" wildcards), except
// "." and ".."; with withPath each is prefixed with dir and a separator.
StringList ListFiles(const std::string& dir, std::string_view mask, bool withPath);
// The file name part of path up to, not including, its first ".".
std::string BaseName(std::string_view path);
// "MMDD", or "YYYYMMDD" with withYear.
std::string DateStamp(bool withYear, const std::tm& date);
// "HHMM".
std::string TimeStamp(const std::tm& time);
std::tm LocalNow();
// The project directory above a SURVEY, SVYBAK or TRAVNET folder.
std::string ProjectRootOf(std::string_view folder);

// Writes the lines (each followed by eol) to a new temporary file beside
// path (an unpredictable name, created exclusively, never through a link),
// flushes it to disk and renames it over path. Returns an empty text on
// success, else a message naming path.
std::string WriteLinesAtomic(const std::string& path, const StringList& lines, std::string_view eol = "\r\n");
std::string WriteTextAtomic(const std::string& path, std::string_view text);

// Where a file that must never replace another was written.
struct NewFileResult {
  std::string path;   // the name it was given
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};
// Writes text as WriteTextAtomic does, then gives it the first of the names
// candidate(0), candidate(1) … that is free at that very moment: an existing
// file, even one that appears while writing, is never replaced. The error
// names candidate(0), never the temporary file.
NewFileResult WriteTextNew(std::string_view text, const std::function<std::string(int)>& candidate);
NewFileResult WriteLinesNew(const StringList& lines, const std::function<std::string(int)>& candidate,
                            std::string_view eol = "\r\n");
// Renames from to to unless to exists (a link there counts); 0, or the errno
// of the failure (EEXIST when to is taken).
int RenameNoReplace(const std::string& from, const std::string& to);
// Creates a new folder beside path, under an unpredictable name and open
// only to this user, for a writer that can only write to a file name.
// 0 with folder set, or the errno of the failure.
int CreatePrivateFolderBeside(const std::string& path, std::string& folder);
// Flushes a file written by someone else's code to the disk: a delayed
// write error (a full disk) shows here. 0, or the errno of the failure.
int SyncFileAt(const std::string& path);
// path with n before its extension (path itself for n = 0): a.txt, a1.txt …
std::string NumberedFileName(const std::string& path, int n);
// The smallest free name path, path1, path2 … (number before the extension).
std::string NextFreeFileName(const std::string& path);

}  // namespace qzv
