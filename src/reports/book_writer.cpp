#include "reports/book_writer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/text.h"

namespace qzv {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr int kMaxReportNames = 10000;

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  std::size_t n = 0;
  unsigned min = 0;
  unsigned code = 0;
  if (c < 0x80) {
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2;
    min = 0x80;
    code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    min = 0x800;
    code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    min = 0x10000;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (t & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return (code < min || code > 0x10FFFF || surrogate) ? 0 : n;
}

}  // namespace

std::string CellText(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = SequenceLength(text, i);
    const auto c = static_cast<unsigned char>(text[i]);
    const bool control = n == 1 && ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F);
    const std::string_view piece = (n == 0 || control) ? kReplacement : text.substr(i, n);
    if (out.size() + piece.size() > maxBytes) {
      break;
    }
    out += piece;
    i += n == 0 ? 1 : n;
  }
  return out;
}

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

std::string SaveFailure(const std::string& path, const std::string& why) {
  return "cannot save the report as " + path + ": " + why;
}

}  // namespace

TSaveResult SaveBook(const TReportBook& book, const TBookWriter& writer, const std::string& path) {
  TSaveResult result;
  // The writers open their output by name: they write into a folder of
  // their own beside the report, where no link can be planted, and the
  // finished file is then moved to a free name.
  std::string folder;
  if (const int error = CreatePrivateFolderBeside(path, folder); error != 0) {
    result.error = SaveFailure(path, std::strerror(error));
    return result;
  }
  std::error_code ec;
  const std::string temp = JoinPath(folder, Utf8FromPath(PathFromUtf8(path).filename()));
  std::string error = writer.Write(book, temp);
  if (error.empty()) {
    if (const int synced = SyncFileAt(temp); synced != 0) {
      error = SaveFailure(path, std::strerror(synced));
    }
  }
  if (error.empty()) {
    // A file that appears between choosing the name and the rename is never
    // replaced: the rename refuses a taken name and the next one is tried.
    for (int n = 0; n < kMaxReportNames; ++n) {
      const std::string target = NumberedFileName(path, n);
      if (fs::exists(fs::symlink_status(PathFromUtf8(target), ec))) {
        continue;
      }
      const int moved = RenameNoReplace(temp, target);
      if (moved == 0) {
        fs::remove_all(PathFromUtf8(folder), ec);
        result.path = target;
        return result;
      }
      if (moved != EEXIST) {
        error = SaveFailure(path, std::strerror(moved));
        break;
      }
    }
    if (error.empty()) {
      error = SaveFailure(path, "no free name beside it");
    }
  }
  fs::remove_all(PathFromUtf8(folder), ec);
  // The operator asked for path: the temporary name means nothing to them.
  ReplaceAll(error, temp, path);
  result.error = error;
  return result;
}

}  // namespace qzv
