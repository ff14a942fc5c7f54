#include "reports/layout.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "foundation/text.h"

namespace qzv {

namespace {

std::optional<int> WholeNumber(std::string_view field) {
  const std::string text = Trim(field);
  int value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && text[0] == '+') {
    ++first;
  }
  const auto [end, error] = std::from_chars(first, last, value);
  if (text.empty() || error != std::errc() || end != last) {
    return std::nullopt;
  }
  return value;
}

std::string LinePrefix(int line) {
  return "layout line " + std::to_string(line) + ": ";
}

char CloserOf(char opener) {
  switch (opener) {
    case '[':
      return ']';
    case '<':
      return '>';
    default:
      return '}';
  }
}

bool IsOpener(std::string_view line) {
  return !line.empty() && (line[0] == '[' || line[0] == '<' || line[0] == '{');
}

// Drops the closing character (and blanks after it) when the line ends with it.
bool StripCloser(std::string& line, char closer) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) {
    --end;
  }
  if (end == 0 || line[end - 1] != closer) {
    return false;
  }
  line.erase(end - 1);
  return true;
}

bool IsBlank(std::string_view line) {
  return Trim(line).empty();
}

// "row,col,rows,cols,text": the text is everything after the fourth comma, so
// a text may itself hold commas.
std::optional<TExcelRangeData> ReadCell(const std::string& entry, int line,
                                        std::vector<std::string>& problems) {
  StringList fields = SplitText(entry, kFieldSeparatorText);
  if (fields.size() < 4) {
    problems.push_back(LinePrefix(line) + "cell \"" + entry + "\" needs row, col, rows, cols and text");
    return std::nullopt;
  }
  static constexpr const char* kNames[4] = {"row", "col", "rows", "cols"};
  int numbers[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const std::optional<int> n = WholeNumber(fields[static_cast<std::size_t>(i)]);
    if (!n) {
      problems.push_back(LinePrefix(line) + kNames[i] + " \"" + fields[static_cast<std::size_t>(i)] +
                         "\" of cell \"" + entry + "\" is not a whole number");
      return std::nullopt;
    }
    numbers[i] = *n;
  }
  TExcelRangeData cell;
  cell.row = numbers[0];
  cell.col = numbers[1];
  cell.rows = numbers[2];
  cell.cols = numbers[3];
  cell.text = JoinList(StringList(fields.begin() + 4, fields.end()), kFieldSeparatorText);
  const int row = std::abs(cell.row);
  if (row < 1 || cell.col < 1 || row > kMaxLayoutRows || cell.col > kMaxLayoutColumns) {
    problems.push_back(LinePrefix(line) + "cell \"" + entry + "\" lies outside rows 1 to " +
                       std::to_string(kMaxLayoutRows) + " and columns 1 to " +
                       std::to_string(kMaxLayoutColumns));
    return std::nullopt;
  }
  if (cell.rows < 1 || cell.cols < 1) {
    problems.push_back(LinePrefix(line) + "cell \"" + entry +
                       "\" spans fewer than one row or column; taken as 1");
    cell.rows = std::max(cell.rows, 1);
    cell.cols = std::max(cell.cols, 1);
  }
  const int lastRow = row + cell.rows - 1;
  const int lastCol = cell.col + cell.cols - 1;
  if (lastRow > kMaxLayoutRows || lastCol > kMaxLayoutColumns) {
    problems.push_back(LinePrefix(line) + "cell \"" + entry + "\" spans beyond the layout limits; span cut");
    cell.rows = std::min(lastRow, kMaxLayoutRows) - row + 1;
    cell.cols = std::min(lastCol, kMaxLayoutColumns) - cell.col + 1;
  }
  return cell;
}

// Reads a block from lines[i] on; returns the index of the first line after it.
std::size_t ReadBlock(const StringList& lines, std::size_t i, TLayout& layout) {
  TLayoutItem item;
  item.kind = LayoutKind::Block;
  item.line = static_cast<int>(i) + 1;
  const char closer = CloserOf(lines[i][0]);
  std::string head = lines[i].substr(1);
  bool closed = StripCloser(head, closer);

  const StringList size = SplitText(head, kFieldSeparatorText, 2);
  const std::optional<int> rows = WholeNumber(size[0]);
  const std::optional<int> cols = IsBlank(size[1]) ? std::optional<int>(0) : WholeNumber(size[1]);
  if (!rows || !cols) {
    layout.problems.push_back(LinePrefix(item.line) + "block size \"" + head +
                              "\" is not two whole numbers; the block is sized by its cells");
  }
  int declaredRows = rows.value_or(0);
  int declaredCols = cols.value_or(0);
  if (declaredCols == 0) {
    declaredCols = 1;
  }
  if (declaredRows < 0 || declaredCols < 0 || declaredRows > kMaxLayoutRows ||
      declaredCols > kMaxLayoutColumns) {
    layout.problems.push_back(LinePrefix(item.line) + "block size \"" + head +
                              "\" is out of range; the block is sized by its cells");
    declaredRows = 0;
    declaredCols = 1;
  }

  ++i;
  for (; !closed && i < lines.size(); ++i) {
    std::string entry = lines[i];
    closed = StripCloser(entry, closer);
    if (IsBlank(entry) && !closed) {
      continue;
    }
    if (std::optional<TExcelRangeData> cell = ReadCell(entry, static_cast<int>(i) + 1, layout.problems)) {
      item.cells.push_back(std::move(*cell));
    }
  }
  if (!closed) {
    layout.problems.push_back(LinePrefix(item.line) + "block is not closed with \"" + std::string(1, closer) +
                              "\" before the end of the layout");
  }

  // A cell reaching beyond the declared size grows the block, so that the
  // next item never lands on top of it.
  int needRows = std::max(declaredRows, 1);
  int needCols = declaredCols;
  for (const TExcelRangeData& c : item.cells) {
    needRows = std::max(needRows, std::abs(c.row) + c.rows - 1);
    needCols = std::max(needCols, c.col + c.cols - 1);
  }
  if ((declaredRows > 0 && needRows > declaredRows) || needCols > declaredCols) {
    layout.problems.push_back(LinePrefix(item.line) + "cells reach beyond the block of " +
                              std::to_string(declaredRows) + " by " + std::to_string(declaredCols) +
                              "; the block is enlarged to " + std::to_string(needRows) + " by " +
                              std::to_string(needCols));
  }
  item.rows = needRows;
  item.cols = needCols;
  layout.items.push_back(std::move(item));
  return i;
}

void ReadRow(const std::string& line, int lineNo, TLayout& layout) {
  TLayoutItem item;
  item.line = lineNo;
  if (IsBlank(line)) {
    item.kind = LayoutKind::Blank;
    layout.items.push_back(std::move(item));
    return;
  }
  StringList fields = SplitText(line, kFieldSeparatorText);
  if (static_cast<int>(fields.size()) > kMaxLayoutColumns) {
    layout.problems.push_back(LinePrefix(lineNo) + "row has " + std::to_string(fields.size()) +
                              " fields; only the first " + std::to_string(kMaxLayoutColumns) +
                              " are laid out");
    fields.resize(static_cast<std::size_t>(kMaxLayoutColumns));
  }
  item.kind = LayoutKind::Row;
  item.cols = static_cast<int>(fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    item.cells.push_back({1, static_cast<int>(k) + 1, 1, 1, std::move(fields[k])});
  }
  layout.items.push_back(std::move(item));
}

}  // namespace

TLayout ParseLayout(const StringList& lines) {
  TLayout layout;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (IsOpener(lines[i])) {
      i = ReadBlock(lines, i, layout);
    } else {
      ReadRow(lines[i], static_cast<int>(i) + 1, layout);
      ++i;
    }
  }
  return layout;
}

bool HasTitleCell(const TLayoutItem& item) {
  return item.kind == LayoutKind::Block && std::any_of(item.cells.begin(), item.cells.end(),
                                                       [](const TExcelRangeData& c) { return c.row < 0; });
}

}  // namespace qzv
