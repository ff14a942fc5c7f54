// One least-squares solution of the bordered normal system (dense kernels).
#include <chrono>
#include <cmath>

#include "foundation/matrix.h"
#include "network/adjust_cal.h"

namespace qzv {

TadjustCal::TadjustCal() = default;

void TadjustCal::CountDimensions() {
  t = A.empty() ? 0 : static_cast<int>(A[0].size());
  s = static_cast<int>(C.size());
  n = static_cast<int>(L.size());
  r = n - t + s;
}

void TadjustCal::PrepareWeights() {
  CountDimensions();
  if (weightMode == 1) {
    P = MatConst(n, 1.0, 0.0);
  } else if (weightMode == 2) {
    if (correlated) {
      P = MatScale(sigma0 * sigma0, MatInverse(D));
    } else {
      P = MatZero(n, n);
      for (int i = 0; i < n && i < static_cast<int>(D.size()); ++i) {
        P[i][i] = sigma0 * sigma0 / D[i][i];
      }
    }
  }
}

namespace {

bool AllFinite(const twoarray& m) {
  for (const auto& row : m) {
    for (double v : row) {
      if (!std::isfinite(v)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

void TadjustCal::Solve(bool apply) {
  const auto start = std::chrono::steady_clock::now();
  status = 0;
  CountDimensions();
  const twoarray at = MatTranspose(A);
  const twoarray atp = MatMul(at, P);
  const twoarray normal = MatMul(atp, A);
  const twoarray u = MatMul(atp, L);
  twoarray bordered = normal;
  twoarray rhs = u;
  if (s > 0) {
    bordered = MatJoin(2, MatJoin(1, normal, C), MatJoin(1, MatTranspose(C), MatZero(s, s)));
    rhs = MatJoin(1, u, W);
  }
  bool ok = t > 0 && n > 0 && static_cast<int>(rhs.size()) == t + s;
  twoarray inverse;
  if (ok) {
    inverse = MatInverse(bordered, ok);
  }
  if (ok) {
    const twoarray solution = MatMul(inverse, rhs);
    Qxx = MatBlock(inverse, 0, t, 0, t);
    X = MatBlock(solution, 0, t, 0, 1);
    V = MatAddSub(false, MatMul(A, X), L);
    if (r >= 1) {
      const twoarray vtpv = MatMul(MatMul(MatTranspose(V), P), V);
      sigma0Post = std::sqrt(vtpv[0][0] / r);
    } else {
      sigma0Post = sigma0;
    }
    ok = AllFinite(X) && AllFinite(V) && std::isfinite(sigma0Post);
  }
  status = ok ? 1 : -1;
  SigmaInterval();
  if (apply) {
    ApplyCorrections();
  }
  weightsReady = false;
  elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TadjustCal::ApplyCorrections() {
  for (int i = 0; i < t && i < static_cast<int>(Params.size()) && i < static_cast<int>(X.size()); ++i) {
    if (Params[i] != nullptr && !X[i].empty()) {
      *Params[i] += X[i][0] / correctionScale;
    }
  }
}

TsigmaBounds TadjustCal::SigmaInterval() {
  const double q1 = ChiSquareQuantile(false, r);
  const double q2 = ChiSquareQuantile(true, r);
  sigmaHigh = sigma0 * std::sqrt(r / q1);
  sigmaLow = sigma0 * std::sqrt(r / q2);
  return {sigmaLow, sigmaHigh};
}

twoarray TadjustCal::CofactorUnknowns() const {
  return status > 0 ? Qxx : twoarray{};
}

twoarray TadjustCal::CofactorAdjusted() const {
  return status > 0 ? MatMul(MatMul(A, Qxx), MatTranspose(A)) : twoarray{};
}

twoarray TadjustCal::CofactorResiduals() const {
  if (status <= 0) {
    return {};
  }
  const twoarray pInverse = MatInverse(P);
  if (pInverse.empty()) {
    return {};
  }
  return MatAddSub(false, pInverse, CofactorAdjusted());
}

}  // namespace qzv
