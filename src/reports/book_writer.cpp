#include "reports/book_writer.h"

#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/text.h"

namespace qzv {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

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

TSaveResult SaveBook(const TReportBook& book, const TBookWriter& writer, const std::string& path) {
  TSaveResult result;
  const std::string temp = path + ".part~";
  std::error_code ec;
  fs::remove(temp, ec);
  if (std::string error = writer.Write(book, temp); !error.empty()) {
    fs::remove(temp, ec);
    result.error = error;
    return result;
  }
  // A hard link fails when the name is taken, so a file that appears between
  // choosing the name and writing is never replaced; a file system without
  // hard links gets a checked rename instead.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string target = NextFreeFileName(path);
    fs::create_hard_link(temp, target, ec);
    if (!ec) {
      fs::remove(temp, ec);
      result.path = target;
      return result;
    }
    if (ec == std::errc::file_exists) {
      continue;
    }
    if (!fs::exists(target)) {
      fs::rename(temp, target, ec);
      if (!ec) {
        result.path = target;
        return result;
      }
    }
    break;
  }
  fs::remove(temp, ec);
  result.error = "cannot save the report as " + path + " or a free name beside it: " + ec.message();
  return result;
}

}  // namespace qzv
