#include "reports/report_book.h"

#include <algorithm>

#include "foundation/text.h"
#include "reports/book_writer.h"

namespace qzv {

namespace {

bool IsLeadByte(unsigned char c) {
  return (c & 0xC0) != 0x80;
}

// Characters as a spreadsheet counts them: UTF-16 units.
int UnitsOf(unsigned char lead) {
  return lead >= 0xF0 ? 2 : 1;
}

}  // namespace

std::string CleanSheetName(std::string_view name, int maxChars) {
  std::string clean;
  // Invalid UTF-8 first becomes U+FFFD, so that every character is counted.
  for (const char ch : CellText(name, name.size() * 3)) {
    const bool refused = ch == '[' || ch == ']' || ch == ':' || ch == '*' || ch == '?' || ch == '/' ||
                         ch == '\\' || (static_cast<unsigned char>(ch) < 32);
    clean += refused ? '_' : ch;
  }
  while (!clean.empty() && clean.front() == '\'') {
    clean.erase(clean.begin());
  }
  while (!clean.empty() && clean.back() == '\'') {
    clean.pop_back();
  }
  int units = 0;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const auto c = static_cast<unsigned char>(clean[i]);
    if (IsLeadByte(c)) {
      if (units + UnitsOf(c) > maxChars) {
        break;
      }
      units += UnitsOf(c);
    }
    cut = i + 1;
  }
  clean.resize(cut);
  return clean;
}

void TReportBook::OpenSpreadsheet(const std::string& fileName, std::string_view sheetName, bool reuse) {
  if (!reuse || kind_ != BookKind::Workbook) {
    sheets_.clear();
    problems_.clear();
    active_ = -1;
  }
  kind_ = BookKind::Workbook;
  fileName_ = fileName;
  SelectSheet(sheetName, false);
}

void TReportBook::OpenDocument(const std::string& fileName) {
  kind_ = BookKind::Document;
  fileName_ = fileName;
  sheets_.clear();
  problems_.clear();
  sheets_.push_back({});
  active_ = 0;
}

std::string TReportBook::SelectSheet(std::string_view sheetName, bool replace) {
  std::string name = CleanSheetName(Trim(sheetName));
  if (name.empty()) {
    name = std::to_string(sheets_.size() + 1);
  }
  const auto find = [&](const std::string& n) {
    const std::string key = ToUpperAscii(n);
    const auto it = std::find_if(sheets_.begin(), sheets_.end(),
                                 [&](const TReportSheet& s) { return ToUpperAscii(s.name) == key; });
    return it == sheets_.end() ? -1 : static_cast<int>(it - sheets_.begin());
  };
  const int present = find(name);
  if (present >= 0 && replace) {
    active_ = present;
    return sheets_[static_cast<std::size_t>(present)].name;
  }
  std::string chosen = name;
  for (int k = 1; find(chosen) >= 0; ++k) {
    const std::string suffix = std::to_string(k);
    chosen = CleanSheetName(name, kMaxSheetNameChars - static_cast<int>(suffix.size())) + suffix;
  }
  sheets_.push_back({chosen, {}});
  active_ = static_cast<int>(sheets_.size()) - 1;
  return chosen;
}

const TReportSheet* TReportBook::ActiveSheet() const {
  return active_ < 0 ? nullptr : &sheets_[static_cast<std::size_t>(active_)];
}

TReportSheet& TReportBook::Active() {
  if (active_ < 0) {
    if (kind_ == BookKind::Document) {
      sheets_.push_back({});
      active_ = 0;
    } else {
      SelectSheet("", false);
    }
  }
  return sheets_[static_cast<std::size_t>(active_)];
}

int TReportBook::Write(const StringList& lines, int startRow) {
  TReportSheet& sheet = Active();
  const TLayout layout = ParseLayout(lines);
  const std::string where = sheet.name.empty() ? std::string() : "sheet \"" + sheet.name + "\", ";
  for (const std::string& p : layout.problems) {
    problems_.push_back(where + p);
  }
  const std::size_t known = sheet.model.Problems().size();
  const int next = sheet.model.Place(layout, startRow);
  for (std::size_t i = known; i < sheet.model.Problems().size(); ++i) {
    problems_.push_back(where + sheet.model.Problems()[i]);
  }
  return next;
}

int TReportBook::WriteTemplate(int startRow, const StringList& lines) {
  return Write(lines, startRow);
}

void TReportBook::WriteTemplateWord(const StringList& lines, bool newPage) {
  TReportSheet& sheet = Active();
  if (newPage && !sheet.model.Tables().empty()) {
    sheet.model.BreakPage();
  }
  Write(lines, sheet.model.LastRow() + 1);
}

void TReportBook::PageBreak() {
  Active().model.BreakPage();
}

}  // namespace qzv
