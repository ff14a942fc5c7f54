#include "sparse_inverse.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qzv {

void TsparseInverseSubset::Compute(const Eigen::SparseMatrix<double>& factor, const Eigen::VectorXd& d) {
  const int size = static_cast<int>(factor.cols());
  columnStart_.assign(1, 0);
  rows_.clear();
  factor_.clear();
  std::vector<std::pair<int, double>> column;
  for (int j = 0; j < size; ++j) {
    column.clear();
    for (Eigen::SparseMatrix<double>::InnerIterator it(factor, j); it; ++it) {
      if (it.row() > j) {
        column.emplace_back(static_cast<int>(it.row()), it.value());
      }
    }
    std::sort(column.begin(), column.end());
    for (const auto& [row, value] : column) {
      rows_.push_back(row);
      factor_.push_back(value);
    }
    columnStart_.push_back(static_cast<int>(rows_.size()));
  }
  inverse_.assign(rows_.size(), 0.0);
  diagonal_.assign(static_cast<std::size_t>(size), 0.0);
  // Columns from the last: Z(j, i) = −Σ_k L(k, i)·Z(k, j) over the pattern of
  // column i, then Z(i, i) = 1/d(i) − Σ_k L(k, i)·Z(k, i).
  for (int i = size - 1; i >= 0; --i) {
    const int first = columnStart_[static_cast<std::size_t>(i)];
    const int last = columnStart_[static_cast<std::size_t>(i) + 1];
    for (int a = first; a < last; ++a) {
      const int j = rows_[static_cast<std::size_t>(a)];
      double sum = 0;
      for (int b = first; b < last; ++b) {
        sum += factor_[static_cast<std::size_t>(b)] * At(rows_[static_cast<std::size_t>(b)], j);
      }
      inverse_[static_cast<std::size_t>(a)] = -sum;
    }
    double sum = 0;
    for (int b = first; b < last; ++b) {
      sum += factor_[static_cast<std::size_t>(b)] * inverse_[static_cast<std::size_t>(b)];
    }
    diagonal_[static_cast<std::size_t>(i)] = 1.0 / d(i) - sum;
  }
}

int TsparseInverseSubset::Find(int row, int column) const {
  const auto first = rows_.begin() + columnStart_[static_cast<std::size_t>(column)];
  const auto last = rows_.begin() + columnStart_[static_cast<std::size_t>(column) + 1];
  const auto it = std::lower_bound(first, last, row);
  return it != last && *it == row ? static_cast<int>(it - rows_.begin()) : -1;
}

double TsparseInverseSubset::At(int i, int j) const {
  if (i == j) {
    return diagonal_[static_cast<std::size_t>(i)];
  }
  const int position = i > j ? Find(i, j) : Find(j, i);
  return position < 0 ? std::numeric_limits<double>::quiet_NaN()
                      : inverse_[static_cast<std::size_t>(position)];
}

}  // namespace qzv
