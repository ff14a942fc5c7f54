#pragma once
// The cells, merges and borders a layout produces on one sheet or in one
// document, before any file format is involved. Rows and columns are 1-based.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "reports/layout.h"

namespace qzv {

struct TCellRange {
  int row1 = 1;
  int col1 = 1;
  int row2 = 1;  // inclusive
  int col2 = 1;  // inclusive
  int Rows() const { return row2 - row1 + 1; }
  int Cols() const { return col2 - col1 + 1; }
  bool Contains(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
  bool Overlaps(const TCellRange& o) const {
    return row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 && o.col1 <= col2;
  }
  friend bool operator==(const TCellRange&, const TCellRange&) = default;
};

struct TSheetCell {
  int row = 1;
  int col = 1;
  std::string text;
  bool bold = false;  // cells of a title block
};

// One block, or one run of consecutive plain rows, as a table of its own (how
// a document shows it). cells index TSheetModel::Cells().
struct TSheetTable {
  TCellRange range;
  bool plainRows = false;
  std::vector<std::size_t> cells;
  std::vector<TCellRange> merges;
  bool pageBreakBefore = false;
};

class TSheetModel {
 public:
  // Lays the items out from startRow down, shifted right by colOffset columns;
  // returns the next free row.
  int Place(const TLayout& layout, int startRow, int colOffset = 0);
  // The next item placed starts on a new page.
  void BreakPage() { pendingBreak_ = true; }

  const std::vector<TSheetCell>& Cells() const { return cells_; }
  const TSheetCell* CellAt(int row, int col) const;
  // Merged ranges; each is shown centred.
  const std::vector<TCellRange>& Merges() const { return merges_; }
  // Ranges whose every cell gets a thin continuous border on all sides.
  const std::vector<TCellRange>& Borders() const { return borders_; }
  const std::vector<TSheetTable>& Tables() const { return tables_; }
  // Rows before which a new page starts.
  const std::vector<int>& PageBreaks() const { return pageBreaks_; }
  bool IsBordered(int row, int col) const;
  const TCellRange* MergeAt(int row, int col) const;
  int LastRow() const { return lastRow_; }
  int LastCol() const { return lastCol_; }
  // Merges left out because they overlapped an earlier one, and the like.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  void SetCell(int row, int col, const std::string& text, bool bold, TSheetTable& table);
  void AddMerge(const TCellRange& range, TSheetTable& table);
  void AddTable(TSheetTable table);

  std::vector<TSheetCell> cells_;
  std::map<std::pair<int, int>, std::size_t> index_;
  std::vector<TCellRange> merges_;
  std::vector<TCellRange> borders_;
  std::vector<TSheetTable> tables_;
  std::vector<int> pageBreaks_;
  std::vector<std::string> problems_;
  bool pendingBreak_ = false;
  int lastRow_ = 0;
  int lastCol_ = 0;
};

}  // namespace qzv
