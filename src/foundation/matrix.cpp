#include "foundation/matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace qzv {

namespace {

std::size_t ColumnCount(const twoarray& a) {
  return a.empty() ? 0 : a[0].size();
}

// a[i][j], or 0 where a row is shorter than the matrix (rows of unequal
// length occur only transiently, but must never be read past their end).
double At(const twoarray& a, std::size_t i, std::size_t j) {
  return i < a.size() && j < a[i].size() ? a[i][j] : 0.0;
}

}  // namespace

twoarray MatZero(int rows, int cols) {
  if (rows <= 0) {
    return {};
  }
  return twoarray(static_cast<std::size_t>(rows),
                  std::vector<double>(static_cast<std::size_t>(std::max(cols, 0))));
}

twoarray MatTranspose(const twoarray& a) {
  if (a.empty()) {
    return a;
  }
  const std::size_t rows = a.size();
  const std::size_t cols = ColumnCount(a);
  twoarray r(cols, std::vector<double>(rows));
  for (std::size_t i = 0; i < cols; ++i) {
    for (std::size_t j = 0; j < rows; ++j) {
      r[i][j] = At(a, j, i);
    }
  }
  return r;
}

twoarray MatScale(double k, const twoarray& a) {
  twoarray r = a;
  for (auto& row : r) {
    for (double& v : row) {
      v *= k;
    }
  }
  return r;
}

twoarray MatMul(const twoarray& a, const twoarray& b) {
  if (a.empty()) {
    return {};
  }
  const std::size_t cols = ColumnCount(b);
  const std::size_t inner = std::min(ColumnCount(a), b.size());
  twoarray r(a.size(), std::vector<double>(cols));
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t kEnd = std::min(inner, a[i].size());
    for (std::size_t k = 0; k < kEnd; ++k) {
      const double aik = a[i][k];
      const std::size_t jEnd = std::min(cols, b[k].size());
      for (std::size_t j = 0; j < jEnd; ++j) {
        r[i][j] += aik * b[k][j];
      }
    }
  }
  return r;
}

// Gauss-Jordan elimination on [A | I]. In each column the row with the
// largest absolute value becomes the pivot row (plain row swap), which keeps
// the multipliers at most 1 in magnitude. Only an exactly zero column below
// the diagonal (or one holding nothing but NaN) makes A singular.
twoarray MatInverse(const twoarray& a, bool& ok) {
  ok = false;
  const std::size_t n = a.size();
  if (n == 0) {
    ok = true;
    return {};
  }
  const std::size_t width = 2 * n;
  twoarray m(n, std::vector<double>(width));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      m[i][j] = At(a, i, j);
    }
    m[i][n + i] = 1.0;
  }

  for (std::size_t k = 0; k < n; ++k) {
    std::size_t pivotRow = k;
    double largest = 0.0;
    for (std::size_t r = k; r < n; ++r) {
      const double v = std::fabs(m[r][k]);
      if (v > largest) {  // false for NaN
        largest = v;
        pivotRow = r;
      }
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) {
      return {};
    }
    if (pivotRow != k) {
      std::swap(m[k], m[pivotRow]);
    }

    const double p = m[k][k];
    if (p != 1.0) {
      for (std::size_t c = k; c < width; ++c) {
        m[k][c] /= p;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double f = m[i][k];
      if (i == k || f == 0.0) {
        continue;
      }
      for (std::size_t c = k; c < width; ++c) {
        m[i][c] -= f * m[k][c];
      }
    }
  }

  twoarray r(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) {
    std::copy(m[i].begin() + static_cast<std::ptrdiff_t>(n), m[i].end(), r[i].begin());
  }
  ok = true;
  return r;
}

twoarray MatInverse(const twoarray& a) {
  bool ok = false;
  return MatInverse(a, ok);
}

twoarray MatAddSub(bool add, const twoarray& a, const twoarray& b) {
  if (a.empty() || b.empty()) {
    return {};
  }
  const std::size_t rows = std::min(a.size(), b.size());
  const std::size_t cols = std::min(ColumnCount(a), ColumnCount(b));
  if (cols == 0) {
    return {};
  }
  twoarray r(rows, std::vector<double>(cols));
  for (std::size_t i = 0; i < rows; ++i) {
    for (std::size_t j = 0; j < cols; ++j) {
      r[i][j] = add ? At(a, i, j) + At(b, i, j) : At(a, i, j) - At(b, i, j);
    }
  }
  return r;
}

double MatTrace(const twoarray& a) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    sum += At(a, i, i);
  }
  return sum;
}

twoarray MatConst(int n, double diag, double offDiag) {
  if (n <= 0) {
    return {};
  }
  const auto size = static_cast<std::size_t>(n);
  twoarray r(size, std::vector<double>(size, offDiag));
  for (std::size_t i = 0; i < size; ++i) {
    r[i][i] = diag;
  }
  return r;
}

// Elements of the block that fall outside A read as 0.
twoarray MatBlock(const twoarray& a, int firstRow, int rowCount, int firstCol, int colCount) {
  twoarray r = MatZero(rowCount, colCount);
  for (int i = 0; i < rowCount; ++i) {
    for (int j = 0; j < std::max(colCount, 0); ++j) {
      const int si = firstRow + i;
      const int sj = firstCol + j;
      if (si >= 0 && sj >= 0) {
        r[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
            At(a, static_cast<std::size_t>(si), static_cast<std::size_t>(sj));
      }
    }
  }
  return r;
}

twoarray& MatPaste(int rowOffset, int colOffset, twoarray& target, const twoarray& source) {
  const auto targetRows = static_cast<long long>(target.size());
  const auto targetCols = static_cast<long long>(ColumnCount(target));
  const auto sourceCols = static_cast<long long>(ColumnCount(source));
  for (std::size_t i = 0; i < source.size(); ++i) {
    const long long ti = rowOffset + static_cast<long long>(i);
    if (ti < 0 || ti >= targetRows) {
      continue;
    }
    auto& row = target[static_cast<std::size_t>(ti)];
    const long long cols = std::min(sourceCols, static_cast<long long>(source[i].size()));
    for (long long j = 0; j < cols; ++j) {
      const long long tj = colOffset + j;
      if (tj >= 0 && tj < targetCols && tj < static_cast<long long>(row.size())) {
        row[static_cast<std::size_t>(tj)] = source[i][static_cast<std::size_t>(j)];
      }
    }
  }
  return target;
}

twoarray MatJoin(int mode, const twoarray& a, const twoarray& b) {
  if (a.empty()) {
    return b;
  }
  if (b.empty()) {
    return a;
  }
  const int rA = static_cast<int>(a.size());
  const int cA = static_cast<int>(ColumnCount(a));
  const int rB = static_cast<int>(b.size());
  const int cB = static_cast<int>(ColumnCount(b));
  int rows = 0;
  int cols = 0;
  int bRow = 0;
  int bCol = 0;
  switch (mode) {
    case 1:
      rows = rA + rB;
      cols = std::max(cA, cB);
      bRow = rA;
      break;
    case 2:
      rows = std::max(rA, rB);
      cols = cA + cB;
      bCol = cA;
      break;
    case 3:
      rows = rA + rB;
      cols = cA + cB;
      bRow = rA;
      bCol = cA;
      break;
    default:
      return {};
  }
  twoarray r = MatZero(rows, cols);
  MatPaste(0, 0, r, a);
  MatPaste(bRow, bCol, r, b);
  return r;
}

}  // namespace qzv
