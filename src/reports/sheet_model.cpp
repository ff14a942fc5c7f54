#include "reports/sheet_model.h"

#include <algorithm>
#include <cstdlib>

namespace qzv {

namespace {

std::string RangeText(const TCellRange& r) {
  return "R" + std::to_string(r.row1) + "C" + std::to_string(r.col1) + ":R" + std::to_string(r.row2) + "C" +
         std::to_string(r.col2);
}

}  // namespace

const TSheetCell* TSheetModel::CellAt(int row, int col) const {
  const auto it = index_.find({row, col});
  return it == index_.end() ? nullptr : &cells_[it->second];
}

bool TSheetModel::IsBordered(int row, int col) const {
  return std::any_of(borders_.begin(), borders_.end(),
                     [&](const TCellRange& r) { return r.Contains(row, col); });
}

const TCellRange* TSheetModel::MergeAt(int row, int col) const {
  for (const TCellRange& r : merges_) {
    if (r.Contains(row, col)) {
      return &r;
    }
  }
  return nullptr;
}

void TSheetModel::SetCell(int row, int col, const std::string& text, bool bold, TSheetTable& table) {
  const auto [it, added] = index_.try_emplace({row, col}, cells_.size());
  if (added) {
    cells_.push_back({row, col, text, bold});
  } else {
    // A later write to the same cell replaces the earlier text.
    cells_[it->second].text = text;
    cells_[it->second].bold = bold;
  }
  if (std::find(table.cells.begin(), table.cells.end(), it->second) == table.cells.end()) {
    table.cells.push_back(it->second);
  }
}

void TSheetModel::AddMerge(const TCellRange& range, TSheetTable& table) {
  for (const TCellRange& m : merges_) {
    if (m.Overlaps(range)) {
      problems_.push_back("merge " + RangeText(range) + " overlaps the merge " + RangeText(m) +
                          "; left unmerged");
      return;
    }
  }
  merges_.push_back(range);
  table.merges.push_back(range);
}

void TSheetModel::AddTable(TSheetTable table) {
  if (pendingBreak_) {
    table.pageBreakBefore = true;
    pageBreaks_.push_back(table.range.row1);
    pendingBreak_ = false;
  }
  borders_.push_back(table.range);
  lastRow_ = std::max(lastRow_, table.range.row2);
  lastCol_ = std::max(lastCol_, table.range.col2);
  tables_.push_back(std::move(table));
}

int TSheetModel::Place(const TLayout& layout, int startRow, int colOffset) {
  int r = std::max(startRow, 1);
  const int c0 = std::max(colOffset, 0);
  for (const TLayoutItem& item : layout.items) {
    if (item.kind == LayoutKind::Blank) {
      ++r;
      continue;
    }
    if (item.kind == LayoutKind::Row) {
      TSheetTable* last = tables_.empty() ? nullptr : &tables_.back();
      const bool extend = last != nullptr && last->plainRows && !pendingBreak_ && last->range.row2 == r - 1 &&
                          last->range.col1 == c0 + 1;
      TSheetTable fresh;
      TSheetTable& table = extend ? *last : fresh;
      for (const TExcelRangeData& c : item.cells) {
        SetCell(r, c0 + c.col, c.text, false, table);
      }
      const TCellRange rowRange{r, c0 + 1, r, c0 + item.cols};
      if (extend) {
        table.range.row2 = r;
        table.range.col2 = std::max(table.range.col2, rowRange.col2);
        borders_.push_back(rowRange);
        lastRow_ = std::max(lastRow_, r);
        lastCol_ = std::max(lastCol_, rowRange.col2);
      } else {
        table.plainRows = true;
        table.range = rowRange;
        AddTable(std::move(table));
      }
      ++r;
      continue;
    }
    TSheetTable table;
    table.range = {r, c0 + 1, r + item.rows - 1, c0 + item.cols};
    const bool bold = HasTitleCell(item);
    for (const TExcelRangeData& c : item.cells) {
      const int row = std::abs(c.row) + r - 1;
      const int col = c.col + c0;
      SetCell(row, col, c.text, bold, table);
      if (c.rows > 1 || c.cols > 1) {
        AddMerge({row, col, row + c.rows - 1, col + c.cols - 1}, table);
      }
    }
    AddTable(std::move(table));
    r += item.rows;
  }
  return r;
}

}  // namespace qzv
