#pragma once
// A plain table of texts standing for a string grid of the main window: a
// fixed header row (row 0) with the column titles, data rows below it,
// column visibility, the selected row and an integer tag. Cells are
// addressed (column, row) as the window's grids address them.

#include <string>
#include <vector>

#include "foundation/types.h"

namespace qzv {

class TextGrid {
 public:
  explicit TextGrid(StringList titles);

  // Rows including the header row.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColCount() const { return static_cast<int>(titles_.size()); }
  int DataRowCount() const { return RowCount() - 1; }
  // The empty text outside the table.
  const std::string& Cell(int col, int row) const;
  // Ignored outside the table.
  void SetCell(int col, int row, std::string text);
  // At least the header row; new rows are empty.
  void SetRowCount(int count);
  // Keeps the header row only.
  void ClearData() { SetRowCount(1); }
  // Appends an empty row and returns its number.
  int AppendRow();
  void DeleteRow(int row);
  // Moves row from to position to (both data rows).
  void MoveRow(int from, int to);
  bool ColumnVisible(int col) const;
  void SetColumnVisible(int col, bool visible);

  int selectedRow = 0;  // 0: none
  int topRow = 1;       // first data row in view
  int tag = 0;

 private:
  StringList titles_;
  std::vector<bool> visible_;
  std::vector<StringList> rows_;
};

}  // namespace qzv
