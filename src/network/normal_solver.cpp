#include "normal_solver.h"

#include <cmath>
#include <limits>

#include "foundation/matrix.h"

namespace qzv {

namespace {

// Adds p·aᵀa of one row to the dense normal matrix and p·aᵀl to u.
void AccumulateDense(std::span<const TsparseEntry> row, double p, double l, twoarray& normal, onearray& u) {
  for (const TsparseEntry& ej : row) {
    u[static_cast<std::size_t>(ej.column)] += p * ej.value * l;
    for (const TsparseEntry& ek : row) {
      normal[static_cast<std::size_t>(ej.column)][static_cast<std::size_t>(ek.column)] +=
          p * ej.value * ek.value;
    }
  }
}

bool AllFinite(const onearray& v) {
  for (double x : v) {
    if (!std::isfinite(x)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool TnormalSolver::Solve(const TsparseRows& a, const onearray& l, const onearray& weights,
                          const TsparseRows& c, const onearray& w, int unknowns, TsolverKind kind) {
  t_ = unknowns;
  x_.clear();
  qxx_.clear();
  if (t_ <= 0) {
    return false;
  }
  dense_ = kind == TsolverKind::dense || (kind == TsolverKind::automatic && t_ + c.Rows() <= kDenseLimit);
  const bool ok = dense_ ? SolveDense(a, l, weights, c, w) : SolveSparse(a, l, weights, c, w);
  return ok && AllFinite(x_);
}

bool TnormalSolver::SolveDense(const TsparseRows& a, const onearray& l, const onearray& weights,
                               const TsparseRows& c, const onearray& w) {
  const int s = c.Rows();
  const auto size = static_cast<std::size_t>(t_ + s);
  twoarray bordered(size, onearray(size, 0.0));
  onearray u(size, 0.0);
  for (int i = 0; i < a.Rows(); ++i) {
    AccumulateDense(a.Row(i), weights[static_cast<std::size_t>(i)], l[static_cast<std::size_t>(i)], bordered,
                    u);
  }
  for (int k = 0; k < s; ++k) {
    const auto row = static_cast<std::size_t>(t_ + k);
    for (const TsparseEntry& e : c.Row(k)) {
      bordered[row][static_cast<std::size_t>(e.column)] = e.value;
      bordered[static_cast<std::size_t>(e.column)][row] = e.value;
    }
    u[row] = w[static_cast<std::size_t>(k)];
  }
  bool ok = false;
  const twoarray inverse = MatInverse(bordered, ok);
  if (!ok) {
    return false;
  }
  x_.assign(static_cast<std::size_t>(t_), 0.0);
  for (int i = 0; i < t_; ++i) {
    double sum = 0;
    for (std::size_t j = 0; j < size; ++j) {
      sum += inverse[static_cast<std::size_t>(i)][j] * u[j];
    }
    x_[static_cast<std::size_t>(i)] = sum;
  }
  qxx_ = MatBlock(inverse, 0, t_, 0, t_);
  return true;
}

bool TnormalSolver::SolveSparse(const TsparseRows& a, const onearray& l, const onearray& weights,
                                const TsparseRows& c, const onearray& w) {
  const int s = c.Rows();
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(static_cast<std::size_t>(a.Rows()) * 15);
  Eigen::VectorXd u = Eigen::VectorXd::Zero(t_);
  double maxDiagonal = 0;
  {
    Eigen::VectorXd diagonal = Eigen::VectorXd::Zero(t_);
    for (int i = 0; i < a.Rows(); ++i) {
      const double p = weights[static_cast<std::size_t>(i)];
      const auto row = a.Row(i);
      for (const TsparseEntry& ej : row) {
        u(ej.column) += p * ej.value * l[static_cast<std::size_t>(i)];
        diagonal(ej.column) += p * ej.value * ej.value;
        for (const TsparseEntry& ek : row) {
          if (ek.column <= ej.column) {
            triplets.emplace_back(ej.column, ek.column, p * ej.value * ek.value);
          }
        }
      }
    }
    maxDiagonal = diagonal.size() > 0 ? diagonal.maxCoeff() : 0.0;
  }
  // Constraint rows: ω·CᵀC keeps N' regular where the constraints supply
  // the datum; ω brings them to the size of the observation part.
  Eigen::MatrixXd ct = Eigen::MatrixXd::Zero(t_, s);
  Eigen::VectorXd wv(s);
  double maxConstraint = 0;
  for (int k = 0; k < s; ++k) {
    double norm = 0;
    for (const TsparseEntry& e : c.Row(k)) {
      ct(e.column, k) += e.value;
      norm += e.value * e.value;
    }
    maxConstraint = std::max(maxConstraint, norm);
    wv(k) = w[static_cast<std::size_t>(k)];
  }
  const double omega = maxConstraint > 0 ? (maxDiagonal > 0 ? maxDiagonal / maxConstraint : 1.0) : 0.0;
  for (int k = 0; k < s; ++k) {
    const auto row = c.Row(k);
    for (const TsparseEntry& ej : row) {
      u(ej.column) += omega * ej.value * wv(k);
      for (const TsparseEntry& ek : row) {
        if (ek.column <= ej.column) {
          triplets.emplace_back(ej.column, ek.column, omega * ej.value * ek.value);
        }
      }
    }
  }
  Eigen::SparseMatrix<double> normal(t_, t_);
  normal.setFromTriplets(triplets.begin(), triplets.end());
  triplets = {};
  ldlt_.compute(normal);
  if (ldlt_.info() != Eigen::Success) {
    return false;
  }
  // A datum defect shows as a vanishing (or negative) pivot: one that has
  // lost all but rounding noise of its own diagonal element. Each pivot is
  // measured against that element, not against the largest pivot: the
  // unknowns are of different kinds (orientations in rad, coordinates in m)
  // whose normal equations differ by many powers of ten, and a long open
  // traverse, well determined, has pivots 1e-17 of the largest.
  const Eigen::VectorXd d = ldlt_.vectorD();
  const Eigen::VectorXd diagonal = ldlt_.permutationP() * Eigen::VectorXd(normal.diagonal());
  for (Eigen::Index i = 0; i < d.size(); ++i) {
    if (!(diagonal(i) > 0) || !(d(i) > diagonal(i) * 1e-12)) {
      return false;
    }
  }
  Eigen::VectorXd x = ldlt_.solve(u);
  if (s > 0) {
    g_ = ldlt_.solve(ct);
    const Eigen::MatrixXd schur = ct.transpose() * g_;
    Eigen::FullPivLU<Eigen::MatrixXd> lu(schur);
    if (!lu.isInvertible()) {
      return false;
    }
    const Eigen::VectorXd lambda = lu.solve(ct.transpose() * x - wv);
    x -= g_ * lambda;
    h_ = lu.solve(g_.transpose()).transpose();
  } else {
    g_.resize(0, 0);
    h_.resize(0, 0);
  }
  x_.assign(x.data(), x.data() + x.size());
  permutation_ = ldlt_.permutationP().indices();
  inverse_.Compute(ldlt_.matrixL().nestedExpression(), d);
  return true;
}

double TnormalSolver::SparseCofactor(int i, int j) const {
  double q = inverse_.At(permutation_(i), permutation_(j));
  if (std::isnan(q)) {
    // Outside the factor's pattern: one column of the inverse by solving.
    Eigen::VectorXd unit = Eigen::VectorXd::Zero(t_);
    unit(j) = 1.0;
    q = ldlt_.solve(unit)(i);
  }
  if (h_.cols() > 0) {
    q -= h_.row(i).dot(g_.row(j));
  }
  return q;
}

double TnormalSolver::Cofactor(int i, int j) const {
  if (i < 0 || j < 0 || i >= t_ || j >= t_) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (dense_) {
    return qxx_.empty() ? std::numeric_limits<double>::quiet_NaN()
                        : qxx_[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  }
  return SparseCofactor(i, j);
}

onearray TnormalSolver::RowCofactors(const TsparseRows& rows) const {
  onearray result(static_cast<std::size_t>(rows.Rows()), 0.0);
  for (int r = 0; r < rows.Rows(); ++r) {
    const auto row = rows.Row(r);
    double sum = 0;
    for (const TsparseEntry& ea : row) {
      for (const TsparseEntry& eb : row) {
        sum += ea.value * eb.value * Cofactor(ea.column, eb.column);
      }
    }
    result[static_cast<std::size_t>(r)] = sum;
  }
  return result;
}

}  // namespace qzv
