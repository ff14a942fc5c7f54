// The iteration of the dense engine: solve, test convergence, robust step.
#include <algorithm>
#include <cmath>

#include "foundation/matrix.h"
#include "network/adjust_cal.h"
#include "network/robust.h"

namespace qzv {

namespace {

onearray Diagonal(const twoarray& m) {
  onearray d(m.size(), 0.0);
  for (std::size_t i = 0; i < m.size(); ++i) {
    d[i] = i < m[i].size() ? m[i][i] : 0.0;
  }
  return d;
}

}  // namespace

bool TadjustCal::RobustStepDense() {
  const twoarray qvv = CofactorResiduals();
  if (qvv.empty()) {
    return false;
  }
  const double reference = std::max(sigma0 / 2.0, sigma0Post);
  onearray residuals(V.size());
  for (std::size_t i = 0; i < V.size(); ++i) {
    residuals[i] = V[i].empty() ? 0.0 : V[i][0];
  }
  onearray diag = Diagonal(D);
  const bool changed =
      RobustReweight(residuals, Diagonal(qvv), reference, critical, weightFunction, flagged, diag);
  for (std::size_t i = 0; i < diag.size(); ++i) {
    D[i][i] = diag[i];
  }
  return changed;
}

bool TadjustCal::CheckIteration() {
  if (iteration > maxIterations) {
    status = -1;
    return false;
  }
  notConverged = false;
  for (const auto& row : X) {
    if (!row.empty() && !(std::fabs(row[0]) < limit)) {
      notConverged = true;
      break;
    }
  }
  changing = notConverged;
  changingRobust = notConverged;
  if (!notConverged && robust) {
    changingRobust = false;
    weightsChanged = RobustStepDense();
    return weightsChanged;
  }
  return notConverged;
}

void TadjustCal::Run() {
  if (!weightsReady) {
    PrepareWeights();
  }
  if (status < 0) {
    return;
  }
  CountDimensions();
  twoarray correlation;
  if (robust) {
    if (weightMode == 2) {
      D = MatInverse(P);
    }
    variances = Diagonal(D);
    correlation = MatZero(static_cast<int>(D.size()), static_cast<int>(D.size()));
    for (std::size_t i = 0; i < D.size(); ++i) {
      correlation[i][i] = D[i][i];
      for (std::size_t j = 0; correlated && j < D.size(); ++j) {
        if (i != j && D[i][j] != 0) {
          correlation[i][j] = D[i][j] / std::sqrt(D[j][j] * D[i][i]);
        }
      }
    }
  }
  bool again = true;
  while (again) {
    if (!weightsReady) {
      PrepareWeights();
    }
    if (static_cast<int>(D.size()) == n) {
      P = sigma0 == 1.0 ? MatInverse(D) : MatInverse(MatScale(1.0 / (sigma0 * sigma0), D));
    }
    Solve(true);
    ++iteration;
    if (status < 0) {
      return;
    }
    again = CheckIteration();
    if (robust && weightsChanged && correlated) {
      for (std::size_t i = 0; i < D.size(); ++i) {
        for (std::size_t j = 0; j < D.size(); ++j) {
          if (i != j) {
            D[i][j] = std::sqrt(D[j][j] * D[i][i]) * correlation[i][j];
          }
        }
      }
    }
  }
}

}  // namespace qzv
