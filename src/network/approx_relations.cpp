// Pair relations and bookkeeping of the approximate-coordinate search.
#include <cmath>
#include <limits>

#include "approx_solver.h"
#include "foundation/angle.h"
#include "foundation/geometry.h"

namespace qzv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::uint64_t Key(int a, int b) {
  const auto lo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b)));
  const auto hi = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::max(a, b)));
  return (lo << 32) | hi;
}

}  // namespace

TapproximateSolver::TapproximateSolver(TplaneNetAdjust& net) : net_(net), count_(net.pointCount) {
  const auto size = static_cast<std::size_t>(count_);
  known_.assign(size, 0);
  distLinks_.assign(size, {});
  azLinks_.assign(size, {});
  setsAt_.assign(size, {});
  setsSeeing_.assign(size, {});
  for (int p = 0; p < count_; ++p) {
    if (p < net_.unknownPoints) {
      net_.coordinates[static_cast<std::size_t>(2 * p)] = kNaN;
      net_.coordinates[static_cast<std::size_t>(2 * p + 1)] = kNaN;
    }
    const coor_2 c = Pos(p);
    known_[static_cast<std::size_t>(p)] = p >= net_.unknownPoints && std::isfinite(c.x) && std::isfinite(c.y);
    left_ += Known(p) ? 0 : 1;
  }
  sets_ = net_.directions;
  setDone_.assign(sets_.size(), 0);
  for (std::size_t k = 0; k < sets_.size(); ++k) {
    if (sets_[k].station >= 0) {
      setsAt_[static_cast<std::size_t>(sets_[k].station)].push_back(static_cast<int>(k));
    }
  }
  for (std::size_t i = 0; i < net_.distances.pairs.size(); ++i) {
    const TpairPoint& pair = net_.distances.pairs[i];
    SetDist(pair.from, pair.to, net_.distances.values[i][0]);
  }
  for (std::size_t i = 0; i < net_.azimuths.pairs.size(); ++i) {
    const TpairPoint& pair = net_.azimuths.pairs[i];
    SetAz(pair.from, pair.to, net_.azimuths.values[i][0]);
  }
}

coor_2 TapproximateSolver::Pos(int p) const {
  return {net_.coordinates[static_cast<std::size_t>(2 * p)],
          net_.coordinates[static_cast<std::size_t>(2 * p + 1)]};
}

void TapproximateSolver::Place(int p, const coor_2& c) {
  net_.coordinates[static_cast<std::size_t>(2 * p)] = c.x;
  net_.coordinates[static_cast<std::size_t>(2 * p + 1)] = c.y;
  if (!Known(p)) {
    known_[static_cast<std::size_t>(p)] = 1;
    --left_;
  }
  Touch(p);
}

void TapproximateSolver::Touch(int p) {
  for (int k : setsAt_[static_cast<std::size_t>(p)]) {
    if (setDone_[static_cast<std::size_t>(k)] == 0) {
      pending_.insert(k);
    }
  }
  for (int k : setsSeeing_[static_cast<std::size_t>(p)]) {
    if (setDone_[static_cast<std::size_t>(k)] == 0) {
      pending_.insert(k);
    }
  }
}

double TapproximateSolver::Dist(int a, int b) const {
  if (Known(a) && Known(b)) {
    return Inverse(Pos(a), Pos(b)).x;
  }
  const auto it = dist_.find(Key(a, b));
  return it == dist_.end() ? kNaN : it->second;
}

double TapproximateSolver::Az(int a, int b) const {
  if (Known(a) && Known(b)) {
    return Inverse(Pos(a), Pos(b)).y;
  }
  return StoredAz(a, b);
}

double TapproximateSolver::StoredAz(int a, int b) const {
  const auto it = az_.find(Key(a, b));
  if (it == az_.end()) {
    return kNaN;
  }
  return a < b ? it->second : NormalizeAngle(it->second + kPi);
}

bool TapproximateSolver::SetDist(int a, int b, double d) {
  if (a == b || !(d > 0) || !dist_.emplace(Key(a, b), d).second) {
    return false;
  }
  distLinks_[static_cast<std::size_t>(a)].push_back(b);
  distLinks_[static_cast<std::size_t>(b)].push_back(a);
  Touch(a);
  Touch(b);
  return true;
}

bool TapproximateSolver::SetAz(int a, int b, double azimuth) {
  if (a == b || !std::isfinite(azimuth)) {
    return false;
  }
  const double stored = NormalizeAngle(a < b ? azimuth : azimuth + kPi);
  if (!az_.emplace(Key(a, b), stored).second) {
    return false;
  }
  azLinks_[static_cast<std::size_t>(a)].push_back(b);
  azLinks_[static_cast<std::size_t>(b)].push_back(a);
  Touch(a);
  Touch(b);
  return true;
}

double TapproximateSolver::DirectionTo(const TDirectiondata& set, int p) const {
  for (std::size_t j = 0; j < set.targets.size(); ++j) {
    if (set.targets[j] == p) {
      return set.values[j];
    }
  }
  return kNaN;
}

}  // namespace qzv
