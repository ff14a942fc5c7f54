#pragma once
// Spreadsheet output (.xlsx): one worksheet per sheet of the book, merged
// cells centred, bordered ranges with thin continuous lines, every value
// kept as the text the layout wrote.

#include <string>

#include "reports/book_writer.h"

namespace qzv {

// Font of every cell; a CJK-capable face that spreadsheet programs know.
inline constexpr const char* kSpreadsheetFont = "SimSun";

class TXlsxWriter : public TBookWriter {
 public:
  std::string Extension() const override { return ".xlsx"; }
  std::string Write(const TReportBook& book, const std::string& path) const override;
};

}  // namespace qzv
