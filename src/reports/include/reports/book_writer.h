#pragma once
// Turning a finished TReportBook into a file of one format, and saving it
// without ever replacing an existing file.

#include <string>
#include <string_view>

#include "reports/report_book.h"

namespace qzv {

class TBookWriter {
 public:
  virtual ~TBookWriter() = default;
  // The file name extension of the format, with its dot (".xlsx").
  virtual std::string Extension() const = 0;
  // Writes the book to path. Returns an empty text on success, else a
  // message naming the file.
  virtual std::string Write(const TReportBook& book, const std::string& path) const = 0;
};

struct TSaveResult {
  std::string path;   // where the file was written
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

// Writes the book to path, or when path is taken to the next free name
// (path1, path2 … before the extension). An existing file is never replaced.
TSaveResult SaveBook(const TReportBook& book, const TBookWriter& writer, const std::string& path);

// The text as a file format can hold it: invalid UTF-8 and control
// characters other than tab and line feed become U+FFFD, and the text is
// cut to maxBytes without splitting a character.
std::string CellText(std::string_view text, std::size_t maxBytes);

}  // namespace qzv
