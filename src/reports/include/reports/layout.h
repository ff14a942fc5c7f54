#pragma once
// The layout language of the record tables.
//
// A layout is a list of text lines. A line opening with "[" starts a bordered
// block of R rows and C columns ("[R,C"); the following lines up to and
// including the one ending in "]" each hold one cell entry
// "row,col,rows,cols,text". "<" … ">" and "{" … "}" are read the same way.
// Any other line is a plain row whose comma-separated fields fill the cells
// to the right. Rows and columns are 1-based.

#include <string>
#include <vector>

#include "foundation/types.h"

namespace qzv {

// One cell entry of a block. A negative row marks the title cell of
// a block; it is placed at the absolute value.
struct TExcelRangeData {
  int row = 1;
  int col = 1;
  int rows = 1;  // rows spanned
  int cols = 1;  // columns spanned
  std::string text;
  friend bool operator==(const TExcelRangeData&, const TExcelRangeData&) = default;
};
using TExcelDatas = std::vector<TExcelRangeData>;

enum class LayoutKind {
  Block,  // "[", "<" or "{" block: cells at their own positions, bordered as a whole
  Row,    // plain row: cell i at column i + 1
  Blank,  // empty line outside a block: one row left empty, no border
};

struct TLayoutItem {
  LayoutKind kind = LayoutKind::Row;
  int line = 0;  // 1-based number of the item's first line
  int rows = 1;  // block size; always covers every cell of the block
  int cols = 1;
  TExcelDatas cells;
};

struct TLayout {
  std::vector<TLayoutItem> items;
  // Each problem names its line; the item is kept as far as it could be read.
  std::vector<std::string> problems;
};

// Sizes beyond which a block or row is not laid out (a typing error in a
// layout must not produce a sheet of a million cells).
inline constexpr int kMaxLayoutRows = 1000;    // rows of one block
inline constexpr int kMaxLayoutColumns = 200;  // columns of one block or row

TLayout ParseLayout(const StringList& lines);

// True when any cell of the block marks the block as a title block.
bool HasTitleCell(const TLayoutItem& item);

}  // namespace qzv
