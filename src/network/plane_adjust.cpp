// Preparation, solution and iteration of the plane network adjustment.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "foundation/number.h"
#include "network/plane_net.h"
#include "network/robust.h"
#include "normal_solver.h"

namespace qzv {

namespace {

// A missing asker counts as a refusal, so each prompt that guards further iteration stops the run
// when no one can be asked.
bool Ask(TquestionAsker* asker, const std::string& question) {
  return asker != nullptr && asker->AskYesNo(question);
}

}  // namespace

// Splits distances and azimuths into weighted observations (sigma > 0) and fixed values (sigma ≤
// 0); fixed values later become constraint rows. n counts observation rows and s counts constraint
// rows. For example, 12 directions, 5 distances of which 1 is fixed, and 1 azimuth with sigma 0
// give n = 12 + 4 + 0 = 16 and s = 1 + 1 = 2.
void TplaneNetAdjust::CountAndCheckStartData() {
  setCount = static_cast<int>(directions.size());
  dirCount = 0;
  for (const TDirectiondata& set : directions) {
    dirCount += static_cast<int>(set.targets.size());
  }
  distCount = fixedDistCount = azCount = fixedAzCount = 0;
  for (const onearray& row : distances.values) {
    (row[1] > 0 ? distCount : fixedDistCount) += 1;
  }
  for (const onearray& row : azimuths.values) {
    (row[1] > 0 ? azCount : fixedAzCount) += 1;
  }
  // Depends on PrepareNames having already set pointCount and unknownPoints.
  const int known = pointCount - unknownPoints;
  if (known == 0) {
    report.push_back("没有已知点坐标，起算数据不足。");
    status = -3;
  } else if (known == 1 && azimuths.values.empty()) {
    report.push_back("只有一个已知坐标，没有已知方位，起算数据不足。");
    status = -3;
  } else if (known == 1 && fixedAzCount == 0) {
    azimuths.values[0][1] = 0;
    --azCount;
    ++fixedAzCount;
  }
  n = dirCount + distCount + azCount;
  s = fixedDistCount + fixedAzCount;
}

// The order matters: ParseObservations resolves point names that PrepareNames built, and the
// counts need parsed data. The first FormEquations pass needs approximate coordinates, and it also
// records the a priori variances. Status −3 means the start data are insufficient or the
// approximate coordinates failed.
void TplaneNetAdjust::PrepareWeights() {
  report.clear();
  status = 0;
  PrepareNames();
  ParseObservations();
  CountAndCheckStartData();
  if (status == -3) {
    weightsReady = false;
    return;
  }
  if (ApproximateCoordinates() > 0) {
    status = -3;
    weightsReady = false;
    return;
  }
  status = 0;
  if (unitChoice == 0) {
    sigma0 = dirSigma;
    unitLabel = "\"";
  } else if (unitChoice == -1) {
    // 0.206265 is ρ″/10⁶, so it turns millimetres over 1000 m into seconds. With distA = distB = 2
    // and model 0, DistanceSigma(1000) = √8 ≈ 2.83 mm, which gives sigma0 ≈ 0.583″.
    sigma0 = 0.206265 * DistanceSigma(1000.0);
    unitLabel = "mm";
  } else {
    sigma0 = unitChoice;
  }
  if (matchWeights) {
    sigma0 = std::max(sigma0, dirSigma);
  }
  // Only this pass refills Ddir, Ddist, Daz and the input list. Later passes keep the variances,
  // which robust reweighting may have changed.
  firstFormation = true;
  FormEquations();
  firstFormation = false;
  weightsReady = true;
}

// Rows are stacked as directions, then distances, then azimuths, and constraints as fixed
// distances, then fixed azimuths. SetWeights, RobustStepNetwork and MatchWeightsStep all assume
// this order.
void TplaneNetAdjust::StackSystem(TsparseRows& a, onearray& l, TsparseRows& c, onearray& w) const {
  a.Clear();
  c.Clear();
  a.AppendRows(Adir);
  a.AppendRows(Adist);
  a.AppendRows(Aaz);
  c.AppendRows(Cdist);
  c.AppendRows(Caz);
  l = Ldir;
  l.insert(l.end(), Ldist.begin(), Ldist.end());
  l.insert(l.end(), Laz.begin(), Laz.end());
  w = Wdist;
  w.insert(w.end(), Waz.begin(), Waz.end());
}

// Each weight is sigma²/variance, so a direction whose sigma equals the unit sigma gets weight 1.
// For example, with sigma 1.8, a distance variance of 4 mm² and a ratio of 1, the weight is 0.81.
void TplaneNetAdjust::SetWeights(double sigma, double distanceRatio) {
  weights_.clear();
  weights_.reserve(Ddir.size() + Ddist.size() + Daz.size());
  const double s2 = sigma * sigma;
  for (double d : Ddir) {
    weights_.push_back(s2 / d);
  }
  for (double d : Ddist) {
    weights_.push_back(s2 * distanceRatio / d);
  }
  for (double d : Daz) {
    weights_.push_back(s2 / d);
  }
}

void TplaneNetAdjust::SolveNetwork() {
  const auto start = std::chrono::steady_clock::now();
  status = 0;
  TsparseRows a, c;
  onearray l, w;
  StackSystem(a, l, c, w);
  n = a.Rows();
  // Each unknown point has two coordinate unknowns, and each direction set has one orientation
  // unknown after them. Each constraint row adds one degree of freedom back, so r = n − t + s.
  t = 2 * unknownPoints + setCount;
  s = c.Rows();
  r = n - t + s;
  // weights_ must come from SetWeights for these same rows, one entry per row of a.
  const bool ok = solver_->Solve(a, l, weights_, c, w, t, solverKind);
  if (ok) {
    const onearray& x = solver_->Solution();
    X.assign(x.size(), onearray(1, 0.0));
    for (std::size_t i = 0; i < x.size(); ++i) {
      X[i][0] = x[i];
    }
    residuals_.assign(static_cast<std::size_t>(n), 0.0);
    V.assign(static_cast<std::size_t>(n), onearray(1, 0.0));
    double vtpv = 0;
    for (int i = 0; i < n; ++i) {
      const double v = a.Dot(i, x) - l[static_cast<std::size_t>(i)];
      residuals_[static_cast<std::size_t>(i)] = v;
      V[static_cast<std::size_t>(i)][0] = v;
      vtpv += weights_[static_cast<std::size_t>(i)] * v * v;
    }
    // Without redundancy no posterior sigma exists, so the prior sigma0 is reported in its place.
    sigma0Post = r >= 1 ? std::sqrt(vtpv / r) : sigma0;
    // On the sparse path this copies an empty matrix.
    Qxx = solver_->DenseCofactors();
    status = std::isfinite(sigma0Post) ? 1 : -1;
  } else {
    status = -1;
  }
  SigmaInterval();
  // Forces the next Adjust call to rebuild everything from the network text.
  weightsReady = false;
  elapsedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Computes the diagonal of Qvv as 1/p − a·Qxx·aᵀ for each stacked row. It returns empty when the
// last solve did not succeed.
onearray TplaneNetAdjust::ResidualCofactorDiagonal() const {
  if (status <= 0) {
    return {};
  }
  TsparseRows a, c;
  onearray l, w;
  StackSystem(a, l, c, w);
  onearray q = solver_->RowCofactors(a);
  for (std::size_t i = 0; i < q.size(); ++i) {
    q[i] = 1.0 / weights_[i] - q[i];
  }
  return q;
}

bool TplaneNetAdjust::RobustStepNetwork() {
  const onearray qvv = ResidualCofactorDiagonal();
  if (qvv.empty()) {
    return false;
  }
  onearray stacked = Ddir;
  stacked.insert(stacked.end(), Ddist.begin(), Ddist.end());
  stacked.insert(stacked.end(), Daz.begin(), Daz.end());
  // Stacks the variances in row order, so index i matches residuals_ and qvv, then splits them
  // back in place afterwards. The reference sigma is never below half the prior sigma0.
  const double reference = std::max(sigma0 / 2.0, sigma0Post);
  const bool changed = RobustReweight(residuals_, qvv, reference, critical, weightFunction, flagged, stacked);
  std::copy_n(stacked.begin(), Ddir.size(), Ddir.begin());
  std::copy_n(stacked.begin() + static_cast<std::ptrdiff_t>(Ddir.size()), Ddist.size(), Ddist.begin());
  std::copy_n(stacked.begin() + static_cast<std::ptrdiff_t>(Ddir.size() + Ddist.size()), Daz.size(),
              Daz.begin());
  return changed;
}

// Runs a Gauss–Newton loop. Corrections are in mm and are applied to coordinates in metres. Only
// the first 2·unknownPoints entries are applied, which leaves the orientation unknowns out. The
// loop converges when the largest coordinate correction is at most coordLimit.
bool TplaneNetAdjust::InnerIterations() {
  coordinatesConverged = true;
  int c = 0;
  int robustSteps = 0;
  bool notConv = true;
  while (notConv) {
    if (c > 0 || robustSteps > 0) {
      FormEquations();
    }
    SolveNetwork();
    ++iteration;
    if (status < 0) {
      return false;
    }
    double d = 0;
    for (int i = 0; i < 2 * unknownPoints; ++i) {
      const double correction = X[static_cast<std::size_t>(i)][0];
      coordinates[static_cast<std::size_t>(i)] += correction / 1000.0;
      d = std::max(d, std::fabs(correction));
    }
    ++c;
    if (d > 100000) {
      if (!Ask(asker, "坐标迭代差值超过100000m,是否继续迭代？")) {
        status = -2;
        return false;
      }
    }
    notConv = d > coordLimit;
    if (notConv && c > maxCoordIterations) {
      if (!Ask(asker, "坐标迭代次数已超过" + std::to_string(maxCoordIterations) + "次，坐标差达到：" +
                          FormatNum(10, 4, d) + "mm。\n是否继续迭代？")) {
        report.push_back("坐标迭代未收敛，坐标差达到：" + FormatNum(10, 4, d) + "mm");
        coordinatesConverged = false;
        break;
      }
    }
    // Resetting c makes the prompt come back after each further maxCoordIterations passes.
    if (c > maxCoordIterations) {
      c -= maxCoordIterations;
    }
    // After convergence, a robust step that changes any weight restarts the loop with the new
    // weights. No more than maxIterations such steps are allowed.
    if (!notConv && robust) {
      if (RobustStepNetwork()) {
        if (++robustSteps > maxIterations) {
          status = -1;
          report.push_back("粗差探测迭代次数超过" + std::to_string(maxIterations) + "次");
          return false;
        }
        SetWeights(sigma0, distWeightRatio);
        notConv = true;
      }
    }
  }
  return true;
}

// Estimates variance components for directions and for distances; azimuth rows are excluded. Each
// group's redundancy is its count minus Σ p·aQaᵀ, and s² = vᵀPv / redundancy. For example, s2dir =
// 1.2, s2dist = 0.8 and a ratio of 1 give a new ratio of 1.5; the relative gap 0.33 exceeds
// 0.1/100, so again is true.
bool TplaneNetAdjust::MatchWeightsStep(bool& again) {
  TsparseRows a, c;
  onearray l, w;
  StackSystem(a, l, c, w);
  const onearray aqa = solver_->RowCofactors(a);
  double traceDir = 0, traceDist = 0, vpvDir = 0, vpvDist = 0;
  const std::size_t dirRows = Ddir.size();
  for (std::size_t i = 0; i < dirRows + Ddist.size(); ++i) {
    const double pq = weights_[i] * aqa[i];
    const double vpv = weights_[i] * residuals_[i] * residuals_[i];
    (i < dirRows ? traceDir : traceDist) += pq;
    (i < dirRows ? vpvDir : vpvDist) += vpv;
  }
  const double rdir = dirCount - traceDir;
  const double rdist = distCount - traceDist;
  // Stops matching when either group has no redundancy or when the distance vᵀPv is zero, because
  // these would divide by zero.
  if (!(rdir > 0) || !(rdist > 0) || !(vpvDist > 0)) {
    again = false;
    return false;
  }
  s2dir = vpvDir / rdir;
  s2dist = vpvDist / rdist;
  distWeightRatio = s2dir * distWeightRatio / s2dist;
  again = std::fabs(s2dir - s2dist) / s2dir > matchTolerance / 100.0;
  return true;
}

// The outer loop re-forms the equations at the current coordinates and resets the weights with the
// latest distWeightRatio each cycle. It ends when matching does not apply, a step fails, the user
// declines after maxMatchCycles, or the ratio has settled.
void TplaneNetAdjust::Adjust() {
  if (!weightsReady) {
    PrepareWeights();
  }
  iteration = 0;
  flagged.clear();
  int m = 0;
  while (status >= 0) {
    if (m > 0) {
      FormEquations();
    }
    SetWeights(sigma0, distWeightRatio);
    if (!InnerIterations()) {
      return;
    }
    if (!(matchWeights && r >= 1 && dirCount >= 1 && distCount >= 1)) {
      return;
    }
    bool again = false;
    if (!MatchWeightsStep(again)) {
      return;
    }
    ++m;
    if (m > maxMatchCycles) {
      if (!Ask(asker, "边角权匹配次数已超过" + std::to_string(maxMatchCycles) + "次，是否继续迭代？")) {
        return;
      }
      m -= maxMatchCycles;
    }
    if (!again) {
      return;
    }
  }
}

}  // namespace qzv
