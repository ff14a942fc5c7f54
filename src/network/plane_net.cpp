// Construction, defaults and small helpers of the plane network.
#include <cmath>

#include "network/plane_net.h"
#include "normal_solver.h"

namespace qzv {

TplaneNetAdjust::TplaneNetAdjust() : solver_(std::make_unique<TnormalSolver>()) {
  SetDefaults();
}

TplaneNetAdjust::TplaneNetAdjust(const StringList& source) : TplaneNetAdjust() {
  netLines = source;
}

// Defined here, after normal_solver.h, so the owned TnormalSolver is a complete type when it is
// destroyed.
TplaneNetAdjust::~TplaneNetAdjust() = default;

void TplaneNetAdjust::SetDefaults() {
  dirSigma = 1.8;
  distA = 2.0;
  distB = 2.0;
  distModel = 0;
  averageReciprocal = true;
  matchWeights = false;
  coordLimit = 2.0;
  matchTolerance = 0.1;
  distWeightRatio = 1.0;
  maxCoordIterations = 40;
  maxMatchCycles = 20;
  unitChoice = 0;
  correlated = false;
  limit = 0.2;
  sigma0 = 1.8;
  unitLabel = "(秒)\"";
}

// Combines a constant part in mm with a part of distB mm per km. Model 1 adds the two; otherwise
// they are combined as root-sum-square. For 500 m with 2 and 2, that gives √5 ≈ 2.24 mm, or 3 mm
// under model 1.
double TplaneNetAdjust::DistanceSigma(double distance) const {
  const double proportional = distB * distance / 1000.0;
  return distModel == 1 ? distA + proportional : std::sqrt(distA * distA + proportional * proportional);
}

void TplaneNetAdjust::AddMessage(const std::string& message) {
  report.push_back(message);
}

bool TplaneNetAdjust::SolvedDense() const {
  return solver_->IsDense();
}

// Returns NaN until a solve has succeeded.
double TplaneNetAdjust::CofactorOf(int i, int j) const {
  return status > 0 ? solver_->Cofactor(i, j) : NAN;
}

}  // namespace qzv
