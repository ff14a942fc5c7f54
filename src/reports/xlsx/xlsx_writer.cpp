#include "reports/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/text.h"

namespace qzv {

namespace {

constexpr std::size_t kMaxCellBytes = 32767;
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetCols = 16384;
constexpr std::size_t kMaxPageBreaks = 1023;
constexpr double kMinColumnWidth = 6;
constexpr double kMaxColumnWidth = 60;
constexpr std::uint8_t kPaperA4 = 9;

// The few cell formats a sheet needs, made once per workbook.
class FormatSet {
 public:
  explicit FormatSet(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* Get(bool bold, bool border, bool centred) {
    const int key = (bold ? 4 : 0) + (border ? 2 : 0) + (centred ? 1 : 0);
    lxw_format*& f = formats_[static_cast<std::size_t>(key)];
    if (f == nullptr) {
      f = workbook_add_format(wb_);
      format_set_font_name(f, kSpreadsheetFont);
      format_set_font_charset(f, 134);  // GB2312, so the face is chosen for Chinese text
      if (bold) {
        format_set_bold(f);
      }
      if (border) {
        format_set_border(f, LXW_BORDER_THIN);
      }
      if (centred) {
        format_set_align(f, LXW_ALIGN_CENTER);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
      }
    }
    return f;
  }

 private:
  lxw_workbook* wb_;
  std::array<lxw_format*, 8> formats_{};
};

std::string SheetError(const std::string& path, const std::string& sheet, const std::string& what) {
  return "spreadsheet " + path + ", sheet \"" + sheet + "\": " + what;
}

// Column widths from the widest unmerged text of each column, in character
// units (CJK characters count two).
std::map<int, double> ColumnWidths(const TSheetModel& model) {
  std::map<int, double> widths;
  for (const TSheetCell& c : model.Cells()) {
    if (model.MergeAt(c.row, c.col) != nullptr) {
      continue;
    }
    const double w = std::clamp(DisplayWidth(c.text) + 2.0, kMinColumnWidth, kMaxColumnWidth);
    widths[c.col] = std::max(widths[c.col], w);
  }
  return widths;
}

std::string WriteSheet(lxw_workbook* wb, FormatSet& formats, const TReportSheet& sheet,
                       const std::string& name, const std::string& path) {
  const TSheetModel& model = sheet.model;
  if (model.LastRow() > kMaxSheetRows || model.LastCol() > kMaxSheetCols) {
    return SheetError(path, name, "the layout is larger than a worksheet");
  }
  lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
  if (ws == nullptr) {
    return SheetError(path, name, "the sheet name is not accepted");
  }
  // Printed on A4, as wide as one page.
  worksheet_set_paper(ws, kPaperA4);
  worksheet_fit_to_pages(ws, 1, 0);
  for (const auto& [col, width] : ColumnWidths(model)) {
    worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1), width,
                         nullptr);
  }
  // Bordered cells that hold no text still need their border.
  for (const TCellRange& r : model.Borders()) {
    for (int row = r.row1; row <= r.row2; ++row) {
      for (int col = r.col1; col <= r.col2; ++col) {
        if (model.CellAt(row, col) == nullptr && model.MergeAt(row, col) == nullptr) {
          worksheet_write_blank(ws, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1),
                                formats.Get(false, true, false));
        }
      }
    }
  }
  for (const TCellRange& m : model.Merges()) {
    const TSheetCell* first = model.CellAt(m.row1, m.col1);
    const bool border = model.IsBordered(m.row1, m.col1);
    const std::string text = first == nullptr ? std::string() : CellText(first->text, kMaxCellBytes);
    const lxw_error e =
        worksheet_merge_range(ws, static_cast<lxw_row_t>(m.row1 - 1), static_cast<lxw_col_t>(m.col1 - 1),
                              static_cast<lxw_row_t>(m.row2 - 1), static_cast<lxw_col_t>(m.col2 - 1),
                              text.c_str(), formats.Get(first != nullptr && first->bold, border, true));
    if (e != LXW_NO_ERROR) {
      return SheetError(path, name, std::string("cells cannot be merged: ") + lxw_strerror(e));
    }
  }
  for (const TSheetCell& c : model.Cells()) {
    if (model.MergeAt(c.row, c.col) != nullptr) {
      continue;  // the merge holds the first cell's text; the others are hidden
    }
    const std::string text = CellText(c.text, kMaxCellBytes);
    const lxw_error e =
        worksheet_write_string(ws, static_cast<lxw_row_t>(c.row - 1), static_cast<lxw_col_t>(c.col - 1),
                               text.c_str(), formats.Get(c.bold, model.IsBordered(c.row, c.col), false));
    if (e != LXW_NO_ERROR) {
      return SheetError(path, name, std::string("a cell cannot be written: ") + lxw_strerror(e));
    }
  }
  std::vector<lxw_row_t> breaks;
  for (const int row : model.PageBreaks()) {
    if (row > 1 && breaks.size() < kMaxPageBreaks) {
      breaks.push_back(static_cast<lxw_row_t>(row - 1));
    }
  }
  if (!breaks.empty()) {
    breaks.push_back(0);
    worksheet_set_h_pagebreaks(ws, breaks.data());
  }
  return {};
}

}  // namespace

std::string TXlsxWriter::Write(const TReportBook& book, const std::string& path) const {
  lxw_workbook* wb = workbook_new(path.c_str());
  if (wb == nullptr) {
    return "spreadsheet " + path + " cannot be created";
  }
  FormatSet formats(wb);
  std::string error;
  const std::vector<TReportSheet>& sheets = book.Sheets();
  for (std::size_t i = 0; i < sheets.size() && error.empty(); ++i) {
    const std::string name = sheets[i].name.empty() ? std::to_string(i + 1) : sheets[i].name;
    error = WriteSheet(wb, formats, sheets[i], name, path);
  }
  if (sheets.empty() && workbook_add_worksheet(wb, nullptr) == nullptr) {
    error = "spreadsheet " + path + " cannot be given a sheet";
  }
  const lxw_error closed = workbook_close(wb);
  if (error.empty() && closed != LXW_NO_ERROR) {
    error = "spreadsheet " + path + " cannot be written: " + lxw_strerror(closed);
  }
  return error;
}

}  // namespace qzv
