#pragma once
// Normal equations formed directly from sparse observation rows with
// diagonal weights, with linear constraints C·x = W.
//
// Small systems take the dense bordered inverse of the engine; large ones a
// sparse L·D·Lᵀ factorisation with a fill-reducing ordering. Constraints
// are solved through the bordered system: N' = N + ω·CᵀC (same solution,
// same cofactors since C·x = W and C·Qxx = 0) and the Schur complement.
#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include "network/solver_kind.h"
#include "network/sparse_rows.h"
#include "sparse_inverse.h"

namespace qzv {

class TnormalSolver {
 public:
  // Unknowns plus constraints up to which the dense path is taken.
  static constexpr int kDenseLimit = 400;

  bool Solve(const TsparseRows& a, const onearray& l, const onearray& weights, const TsparseRows& c,
             const onearray& w, int unknowns, TsolverKind kind);
  const onearray& Solution() const { return x_; }
  bool IsDense() const { return dense_; }
  // Entry (i, j) of Qxx; on the sparse path i and j must share an
  // observation or constraint row (or be equal).
  double Cofactor(int i, int j) const;
  // a·Qxx·aᵀ for every row a.
  onearray RowCofactors(const TsparseRows& rows) const;
  // The full Qxx of the dense path; empty on the sparse path.
  const twoarray& DenseCofactors() const { return qxx_; }

 private:
  bool SolveDense(const TsparseRows& a, const onearray& l, const onearray& weights, const TsparseRows& c,
                  const onearray& w);
  bool SolveSparse(const TsparseRows& a, const onearray& l, const onearray& weights, const TsparseRows& c,
                   const onearray& w);
  double SparseCofactor(int i, int j) const;

  int t_ = 0;
  bool dense_ = true;
  onearray x_;
  twoarray qxx_;
  Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt_;
  Eigen::VectorXi permutation_;  // unknown i sits at permutation_(i) in the factor
  TsparseInverseSubset inverse_;
  Eigen::MatrixXd g_;  // N'⁻¹·Cᵀ
  Eigen::MatrixXd h_;  // N'⁻¹·Cᵀ·S⁻¹
};

}  // namespace qzv
