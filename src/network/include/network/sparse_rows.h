#pragma once
// Rows of a sparse design or constraint matrix: each observation touches
// only the few unknowns of its own points and set.
#include <initializer_list>
#include <span>
#include <vector>

#include "foundation/types.h"

namespace qzv {

struct TsparseEntry {
  int column = 0;
  double value = 0;
};

class TsparseRows {
 public:
  void Clear();
  int Rows() const { return static_cast<int>(start_.size()) - 1; }
  // Entries whose column is negative (fixed unknowns) are left out.
  void AddRow(std::initializer_list<TsparseEntry> entries);
  void AppendRows(const TsparseRows& other);
  std::span<const TsparseEntry> Row(int i) const;
  double Dot(int i, const onearray& x) const;
  twoarray ToDense(int columns) const;

 private:
  std::vector<int> start_{0};
  std::vector<TsparseEntry> entries_;
};

}  // namespace qzv
