#include "foundation/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "foundation/text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qzv {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr bool kCaseSensitiveNames = false;
#else
constexpr char kPathSeparator = '/';
constexpr bool kCaseSensitiveNames = true;
#endif

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

void AppendPart(std::string& path, std::string_view part) {
  if (path.empty() || !IsSeparator(path.back())) {
    path += kPathSeparator;
  }
  path += part;
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  return lead >= 0xC0 ? 2 : 1;
}

char FoldCase(char c) {
  if (!kCaseSensitiveNames && c >= 'a' && c <= 'z') {
    return static_cast<char>(c - 'a' + 'A');
  }
  return c;
}

// Wildcard match: '*' any run, '?' one character (a whole UTF-8 sequence).
bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask.empty() || mask == "*.*") {
    return true;  // every name, as "*.*" means on Windows
  }
  std::size_t n = 0;
  std::size_t m = 0;
  std::size_t starMask = std::string_view::npos;
  std::size_t starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '?') {
      n = std::min(name.size(), n + Utf8Length(static_cast<unsigned char>(name[n])));
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && FoldCase(mask[m]) == FoldCase(name[n])) {
      ++n;
      ++m;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') {
    ++m;
  }
  return m == mask.size();
}

bool IsProjectSubfolder(std::string_view part) {
  return part == kSurveyDir || part == kBackupDir || part == kTraverseDir;
}

std::string WriteFailure(const std::string& path, int error) {
  return "无法写入文件 " + path + " (" + std::strerror(error) + ")";
}

constexpr int kMaxFreeNameTries = 10000;
constexpr int kMaxTempNameTries = 100;

std::string JoinLines(const StringList& lines, std::string_view eol) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += eol;
  }
  return text;
}

// Random letters for a temporary name: another process cannot guess it
// in advance.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 generator{
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  std::string suffix;
  for (int i = 0; i < 8; ++i) {
    suffix += kLetters[generator() % (sizeof kLetters - 1)];
  }
  return suffix;
}

void RemoveFile(const std::string& path) {
#ifdef _WIN32
  DeleteFileW(PathFromUtf8(path).c_str());
#else
  std::remove(path.c_str());
#endif
}

#ifdef _WIN32
// The errno value closest to a Win32 error, for the messages and callers
// that speak errno.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return EINVAL;
    default:
      return EIO;
  }
}

int LastErrno() {
  return ErrnoOf(GetLastError());
}

// Writes all of text to file and flushes it to the disk; 0, or the errno
// of the failure.
int WriteAllAndFlush(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file, text.data(), chunk, &written, nullptr)) {
      return LastErrno();
    }
    if (written == 0) {
      return EIO;
    }
    text.remove_prefix(written);
  }
  return FlushFileBuffers(file) ? 0 : LastErrno();
}
#else
// Writes all of text to fd; 0, or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (n == 0) {
      return EIO;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}
#endif

// Creates the file name exclusively and writes text to it, flushed to the
// disk. 0, EEXIST when the name is taken, or the errno of the failure
// (the file is removed again then).
int WriteNewFile(const std::string& name, std::string_view text) {
#ifdef _WIN32
  // CREATE_NEW fails on any existing name, a link included.
  HANDLE file = CreateFileW(PathFromUtf8(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return LastErrno();
  }
  int error = WriteAllAndFlush(file, text);
  if (!CloseHandle(file) && error == 0) {
    error = LastErrno();
  }
#else
  // Exclusive creation never follows a link planted at the name.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    return errno;
  }
  int error = WriteAll(fd, text);
  if (error == 0 && fsync(fd) != 0) {
    error = errno;
  }
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
#endif
  if (error != 0) {
    RemoveFile(name);
  }
  return error;
}

// Creates a new file beside path under an unpredictable name, writes text
// to it and flushes it to the disk. 0 with temp named, or the errno of the
// failure (nothing is left behind then).
int WriteFreshTemp(const std::string& path, std::string_view text, std::string& temp) {
  for (int attempt = 0; attempt < kMaxTempNameTries; ++attempt) {
    // The trailing "~" marks a file set aside: should a crash leave the temp
    // file behind, the station list does not take it for a station.
    temp = path + ".tmp" + RandomSuffix() + "~";
    const int error = WriteNewFile(temp, text);
    if (error != EEXIST) {
      return error;
    }
  }
  return EEXIST;
}

// Makes a completed rename durable; a failure here loses nothing.
void SyncFolderOf(const std::string& path) {
#ifndef _WIN32
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) {
    folder = ".";
  }
  const int fd = open(folder.c_str(), O_RDONLY);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
#else
  // MOVEFILE_WRITE_THROUGH has made the rename durable.
  (void)path;
#endif
}

}  // namespace

fs::path PathFromUtf8(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string Utf8FromPath(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string JoinPath(std::string_view dir, std::string_view name, std::string_view ext) {
  std::string path(dir);
  AppendPart(path, name);
  if (!ext.empty()) {
    AppendPart(path, ext);
  }
  return path;
}

StringList ListFiles(const std::string& dir, std::string_view mask, bool withPath) {
  StringList names;
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(dir), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = Utf8FromPath(it->path().filename());
    if (name != "." && name != ".." && MatchesMask(name, mask)) {
      names.push_back(std::move(name));
    }
  }
  // Directory order differs between file systems; callers get a stable order.
  std::sort(names.begin(), names.end());
  if (withPath) {
    for (std::string& name : names) {
      name = JoinPath(dir, name);
    }
  }
  return names;
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return std::string(name.substr(0, name.find('.')));
}

std::string DateStamp(bool withYear, const std::tm& date) {
  char buf[32];
  if (withYear) {
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
  } else {
    std::snprintf(buf, sizeof buf, "%02d%02d", date.tm_mon + 1, date.tm_mday);
  }
  return buf;
}

std::string TimeStamp(const std::tm& time) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%02d", time.tm_hour, time.tm_min);
  return buf;
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::string ProjectRootOf(std::string_view folder) {
  const std::string_view separator = folder.find('\\') != std::string_view::npos ? "\\" : "/";
  const StringList parts = SplitText(folder, separator);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (IsProjectSubfolder(parts[k])) {
      if (k > 1) {
        return JoinList(StringList(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(k)), separator);
      }
      break;
    }
  }
  return std::string(folder);
}

std::string WriteLinesAtomic(const std::string& path, const StringList& lines, std::string_view eol) {
  return WriteTextAtomic(path, JoinLines(lines, eol));
}

std::string WriteTextAtomic(const std::string& path, std::string_view text) {
  std::string temp;
  if (const int error = WriteFreshTemp(path, text, temp); error != 0) {
    return WriteFailure(path, error);
  }
#ifdef _WIN32
  if (!MoveFileExW(PathFromUtf8(temp).c_str(), PathFromUtf8(path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const int error = LastErrno();
    RemoveFile(temp);
    return WriteFailure(path, error);
  }
#else
  std::error_code ec;
  fs::rename(fs::path(temp), fs::path(path), ec);
  if (ec) {
    std::remove(temp.c_str());
    return WriteFailure(path, ec.value());
  }
#endif
  SyncFolderOf(path);
  return {};
}

int CreatePrivateFolderBeside(const std::string& path, std::string& folder) {
  std::string parent = Utf8FromPath(PathFromUtf8(path).parent_path());
  if (parent.empty()) {
    parent = ".";
  }
  for (int attempt = 0; attempt < kMaxTempNameTries; ++attempt) {
    // A hidden name with the "~" of a file set aside.
    folder = JoinPath(parent, ".qzv" + RandomSuffix() + "~");
#ifdef _WIN32
    if (CreateDirectoryW(PathFromUtf8(folder).c_str(), nullptr)) {
      return 0;
    }
    if (const int error = LastErrno(); error != EEXIST) {
      return error;
    }
    continue;
#else
    // Only this user can enter it: nobody can plant a link inside.
    if (mkdir(folder.c_str(), 0700) == 0) {
      return 0;
    }
#endif
    if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

int SyncFileAt(const std::string& path) {
#ifdef _WIN32
  HANDLE file = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return LastErrno();
  }
  int error = FlushFileBuffers(file) ? 0 : LastErrno();
  if (!CloseHandle(file) && error == 0) {
    error = LastErrno();
  }
#else
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return errno;
  }
  int error = fsync(fd) == 0 ? 0 : errno;
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
#endif
  return error;
}

std::string NumberedFileName(const std::string& path, int n) {
  if (n <= 0) {
    return path;
  }
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;  // ".profile" has none
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  return stem + std::to_string(n) + extension;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails on a taken name.
  if (MoveFileExW(PathFromUtf8(from).c_str(), PathFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    return 0;
  }
  return LastErrno();
#else
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    return errno;
  }
  // A file system without the no-replace rename: a hard link fails on a
  // taken name just the same.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
    return errno;
  }
  // Nor hard links: a checked rename is the best left.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(fs::path(to), ec))) {
    return EEXIST;
  }
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
#endif
}

NewFileResult WriteTextNew(std::string_view text, const std::function<std::string(int)>& candidate) {
  NewFileResult result;
  const std::string first = candidate(0);
  std::string temp;
  if (const int error = WriteFreshTemp(first, text, temp); error != 0) {
    result.error = WriteFailure(first, error);
    return result;
  }
  for (int n = 0; n < kMaxFreeNameTries; ++n) {
    const std::string target = candidate(n);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(PathFromUtf8(target), ec))) {
      continue;  // cheaper than a failed rename; the rename still decides
    }
    const int error = RenameNoReplace(temp, target);
    if (error == 0) {
      SyncFolderOf(target);
      result.path = target;
      return result;
    }
    if (error != EEXIST) {
      RemoveFile(temp);
      result.error = WriteFailure(target, error);
      return result;
    }
  }
  RemoveFile(temp);
  result.error = "无法写入文件 " + first + " (no free name beside it)";
  return result;
}

NewFileResult WriteLinesNew(const StringList& lines, const std::function<std::string(int)>& candidate,
                            std::string_view eol) {
  return WriteTextNew(JoinLines(lines, eol), candidate);
}

std::string NextFreeFileName(const std::string& path) {
  std::error_code ec;
  for (int n = 0;; ++n) {
    std::string candidate = NumberedFileName(path, n);
    if (!fs::exists(fs::symlink_status(PathFromUtf8(candidate), ec))) {
      return candidate;
    }
  }
}

}  // namespace qzv
