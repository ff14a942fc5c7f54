#pragma once
// A workbook or document being filled with layouts, the way the report
// output drives a spreadsheet or word processor: open, select a sheet,
// write a template from a row, break the page. Nothing is written to disk
// here; a TBookWriter turns the finished book into a file.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"
#include "reports/sheet_model.h"

namespace qzv {

enum class BookKind { Workbook, Document };

struct TReportSheet {
  std::string name;
  TSheetModel model;
};

// Longest sheet name a spreadsheet accepts, in characters.
inline constexpr int kMaxSheetNameChars = 31;

class TReportBook {
 public:
  // A workbook for fileName. With reuse the sheets written so far are kept
  // (the same workbook goes on); otherwise it starts empty. Then
  // SelectSheet(sheetName, false).
  void OpenSpreadsheet(const std::string& fileName, std::string_view sheetName, bool reuse);
  // A document for fileName: one flow of tables.
  void OpenDocument(const std::string& fileName);

  // Makes a sheet active and returns its name. An empty name becomes the
  // next sheet number; a name not yet present adds a sheet after the last;
  // a present name with replace reuses that sheet; a present name without
  // replace gets "1", "2", … appended until it is free, and a sheet of that
  // name is added. Names are compared without regard to ASCII case and
  // cleaned of the characters a spreadsheet refuses in sheet names.
  std::string SelectSheet(std::string_view sheetName, bool replace);
  // Lays the lines out on the active sheet from startRow down; returns the
  // next free row.
  int WriteTemplate(int startRow, const StringList& lines);
  // Appends the lines to the document; with newPage they start a new page
  // (unless the document is still empty).
  void WriteTemplateWord(const StringList& lines, bool newPage);
  // The next template written to the active sheet starts on a new page.
  void PageBreak();

  BookKind Kind() const { return kind_; }
  const std::string& FileName() const { return fileName_; }
  const std::vector<TReportSheet>& Sheets() const { return sheets_; }
  const TReportSheet* ActiveSheet() const;
  // Problems of the layouts written so far, each naming the sheet and line.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  TReportSheet& Active();
  int Write(const StringList& lines, int startRow);

  BookKind kind_ = BookKind::Workbook;
  std::string fileName_;
  std::vector<TReportSheet> sheets_;
  int active_ = -1;
  std::vector<std::string> problems_;
};

// The name cleaned for a spreadsheet: invalid UTF-8 becomes U+FFFD, the
// characters []:*?/\ and control characters become "_",
// leading and trailing apostrophes are dropped, and the text is cut to
// maxChars characters without splitting a UTF-8 sequence.
std::string CleanSheetName(std::string_view name, int maxChars = kMaxSheetNameChars);

}  // namespace qzv
