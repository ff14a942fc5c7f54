#pragma once
// Selected entries of the inverse of a sparse symmetric matrix from its
// L·D·Lᵀ factor (Takahashi's recurrences): every entry inside the pattern
// of the factor, without forming the dense inverse.
#include <Eigen/SparseCore>
#include <vector>

namespace qzv {

class TsparseInverseSubset {
 public:
  // factor: unit lower triangular factor (its diagonal and upper part are
  // ignored), column-major; d: the diagonal of D. Both in factor order.
  void Compute(const Eigen::SparseMatrix<double>& factor, const Eigen::VectorXd& d);
  // Entry (i, j) of the inverse in factor order; NaN outside the pattern.
  double At(int i, int j) const;

 private:
  int Find(int row, int column) const;

  std::vector<int> columnStart_;
  std::vector<int> rows_;
  std::vector<double> factor_;
  std::vector<double> inverse_;
  std::vector<double> diagonal_;
};

}  // namespace qzv
