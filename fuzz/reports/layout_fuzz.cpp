// Arbitrary text through the layout parser and the sheet geometry: every
// block covers its cells, merges stay inside bordered ranges and never
// overlap, and rows advance by exactly the rows laid out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reports/layout.h"
#include "reports/report_book.h"
#include "reports/sheet_model.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

qzv::StringList Lines(std::string_view text) {
  qzv::StringList lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 20000) {
    return 0;
  }
  const qzv::StringList lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const qzv::TLayout layout = qzv::ParseLayout(lines);
  int rows = 0;
  for (const qzv::TLayoutItem& item : layout.items) {
    Check(item.rows >= 1 && item.rows <= qzv::kMaxLayoutRows);
    Check(item.cols >= 0 && item.cols <= qzv::kMaxLayoutColumns);
    for (const qzv::TExcelRangeData& c : item.cells) {
      Check(std::abs(c.row) >= 1 && c.col >= 1 && c.rows >= 1 && c.cols >= 1);
      Check(std::abs(c.row) + c.rows - 1 <= item.rows && c.col + c.cols - 1 <= item.cols);
    }
    rows += item.rows;
  }

  qzv::TSheetModel model;
  const int start = 1 + static_cast<int>(size % 5);
  Check(model.Place(layout, start, static_cast<int>(size % 3)) == start + rows);
  const auto& merges = model.Merges();
  for (std::size_t i = 0; i < merges.size(); ++i) {
    Check(model.IsBordered(merges[i].row1, merges[i].col1) &&
          model.IsBordered(merges[i].row2, merges[i].col2));
    for (std::size_t j = i + 1; j < merges.size(); ++j) {
      Check(!merges[i].Overlaps(merges[j]));
    }
  }
  for (const qzv::TSheetCell& c : model.Cells()) {
    Check(c.row >= start && c.row < start + rows && c.col >= 1);
  }

  qzv::TReportBook book;
  book.OpenSpreadsheet("fuzz.xlsx", lines.empty() ? std::string() : lines[0], false);
  const int next = book.WriteTemplate(1, lines);
  Check(next == 1 + rows);
  Check(qzv::CleanSheetName(lines.empty() ? std::string() : lines[0]).size() <= 4 * qzv::kMaxSheetNameChars);
  return 0;
}
