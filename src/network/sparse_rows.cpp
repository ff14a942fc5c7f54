#include "network/sparse_rows.h"

namespace qzv {

void TsparseRows::Clear() {
  start_.assign(1, 0);
  entries_.clear();
}

void TsparseRows::AddRow(std::initializer_list<TsparseEntry> entries) {
  for (const TsparseEntry& e : entries) {
    if (e.column >= 0) {
      entries_.push_back(e);
    }
  }
  start_.push_back(static_cast<int>(entries_.size()));
}

void TsparseRows::AppendRows(const TsparseRows& other) {
  const int offset = static_cast<int>(entries_.size());
  entries_.insert(entries_.end(), other.entries_.begin(), other.entries_.end());
  for (std::size_t i = 1; i < other.start_.size(); ++i) {
    start_.push_back(offset + other.start_[i]);
  }
}

std::span<const TsparseEntry> TsparseRows::Row(int i) const {
  const auto first = static_cast<std::size_t>(start_[static_cast<std::size_t>(i)]);
  const auto last = static_cast<std::size_t>(start_[static_cast<std::size_t>(i) + 1]);
  return {entries_.data() + first, last - first};
}

double TsparseRows::Dot(int i, const onearray& x) const {
  double sum = 0;
  for (const TsparseEntry& e : Row(i)) {
    sum += e.value * x[static_cast<std::size_t>(e.column)];
  }
  return sum;
}

twoarray TsparseRows::ToDense(int columns) const {
  twoarray m(static_cast<std::size_t>(Rows()), onearray(static_cast<std::size_t>(columns), 0.0));
  for (int i = 0; i < Rows(); ++i) {
    for (const TsparseEntry& e : Row(i)) {
      if (e.column < columns) {
        m[static_cast<std::size_t>(i)][static_cast<std::size_t>(e.column)] += e.value;
      }
    }
  }
  return m;
}

}  // namespace qzv
