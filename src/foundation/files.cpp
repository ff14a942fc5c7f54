#include "foundation/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/text.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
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

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// Flushes the file's data to the disk; false with errno set on failure.
bool SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) {
    return false;
  }
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return fsync(fileno(file)) == 0;
#endif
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
  (void)path;
#endif
}

}  // namespace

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
  fs::directory_iterator it(fs::path(dir), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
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
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += eol;
  }
  return WriteTextAtomic(path, text);
}

std::string WriteTextAtomic(const std::string& path, std::string_view text) {
  // The trailing "~" marks a file set aside: should a crash leave the temp
  // file behind, the station list does not take it for a station.
  const std::string temp = path + ".tmp" + std::to_string(ProcessId()) + "~";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) {
    return WriteFailure(path, errno);
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size() && SyncFile(file);
  int error = ok ? 0 : errno;
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    std::remove(temp.c_str());
    return WriteFailure(path, error);
  }
  std::error_code ec;
  fs::rename(fs::path(temp), fs::path(path), ec);
  if (ec) {
    std::remove(temp.c_str());
    return WriteFailure(path, ec.value());
  }
  SyncFolderOf(path);
  return {};
}

std::string NextFreeFileName(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(fs::path(path), ec)) {
    return path;
  }
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > nameStart;  // ".profile" has none
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  for (int n = 1;; ++n) {
    std::string candidate = stem + std::to_string(n) + extension;
    if (!fs::exists(fs::path(candidate), ec)) {
      return candidate;
    }
  }
}

}  // namespace qzv
