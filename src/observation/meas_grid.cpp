#include "observation/meas_grid.h"

#include <utility>

namespace qzv {

namespace {
const std::string kNoText;
}

TextGrid::TextGrid(StringList titles)
    : titles_(std::move(titles)), visible_(titles_.size(), true), rows_{titles_} {}

const std::string& TextGrid::Cell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) {
    return kNoText;
  }
  return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TextGrid::SetCell(int col, int row, std::string text) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) {
    return;
  }
  rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = std::move(text);
}

void TextGrid::SetRowCount(int count) {
  const auto n = static_cast<std::size_t>(count < 1 ? 1 : count);
  rows_.resize(n, StringList(titles_.size()));
  if (selectedRow >= RowCount()) {
    selectedRow = RowCount() - 1;
  }
}

int TextGrid::AppendRow() {
  rows_.emplace_back(titles_.size());
  return RowCount() - 1;
}

void TextGrid::DeleteRow(int row) {
  if (row < 1 || row >= RowCount()) {
    return;
  }
  rows_.erase(rows_.begin() + row);
  if (selectedRow >= RowCount()) {
    selectedRow = RowCount() - 1;
  }
}

void TextGrid::MoveRow(int from, int to) {
  if (from < 1 || to < 1 || from >= RowCount() || to >= RowCount() || from == to) {
    return;
  }
  StringList row = std::move(rows_[static_cast<std::size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(row));
}

bool TextGrid::ColumnVisible(int col) const {
  return col >= 0 && col < ColCount() && visible_[static_cast<std::size_t>(col)];
}

void TextGrid::SetColumnVisible(int col, bool visible) {
  if (col >= 0 && col < ColCount()) {
    visible_[static_cast<std::size_t>(col)] = visible;
  }
}

}  // namespace qzv
