// Intersection methods of the approximate-coordinate search: by azimuths,
// by distances (with the side hint), side and angle, resection.
#include <algorithm>
#include <cmath>

#include "approx_solver.h"
#include "foundation/angle.h"
#include "foundation/geometry.h"

namespace qzv {

namespace {

std::vector<int> KnownOf(const std::vector<int>& links, const std::vector<char>& known) {
  std::vector<int> result;
  for (int p : links) {
    if (known[static_cast<std::size_t>(p)] != 0 &&
        std::find(result.begin(), result.end(), p) == result.end()) {
      result.push_back(p);
    }
  }
  return result;
}

bool Finite(const coor_2& c) {
  return std::isfinite(c.x) && std::isfinite(c.y);
}

// Whether b follows a in the cyclic order of the hint's three points.
bool FollowsInHint(const TbesideData& hint, int a, int b) {
  const int order[3] = {hint.station, hint.target, hint.third};
  for (int i = 0; i < 3; ++i) {
    if (order[i] == a) {
      return order[(i + 1) % 3] == b;
    }
  }
  return false;
}

bool HintHolds(const TbesideData& hint, int p, int a, int b) {
  auto has = [&](int x) { return hint.station == x || hint.target == x || hint.third == x; };
  return has(p) && has(a) && has(b);
}

}  // namespace

bool TapproximateSolver::IntersectAzimuths() {
  bool found = false;
  for (int u = 0; u < count_; ++u) {
    if (Known(u)) {
      continue;
    }
    const std::vector<int> from = KnownOf(azLinks_[static_cast<std::size_t>(u)], known_);
    for (std::size_t i = 0; i < from.size() && !Known(u); ++i) {
      for (std::size_t j = i + 1; j < from.size() && !Known(u); ++j) {
        const double az1 = Az(from[i], u);
        const double az2 = Az(from[j], u);
        if (std::fabs(std::sin(az1 - az2)) < 1e-6) {
          continue;  // parallel rays
        }
        const coor_2 p1 = Pos(from[i]);
        const coor_2 p2 = Pos(from[j]);
        const coor_2 c = LineIntersection({p1.x, p1.y, az1}, {p2.x, p2.y, az2});
        if (Finite(c)) {
          Place(u, c);
          found = true;
        }
      }
    }
  }
  return found;
}

bool TapproximateSolver::IntersectDistances() {
  bool found = false;
  for (int u = 0; u < count_; ++u) {
    if (Known(u)) {
      continue;
    }
    const std::vector<int> from = KnownOf(distLinks_[static_cast<std::size_t>(u)], known_);
    if (from.size() < 2) {
      continue;
    }
    const int k1 = from[0];
    const int k2 = from[1];
    const double d1 = Dist(u, k1);
    const double d2 = Dist(u, k2);
    const coor_2 right = DistanceIntersection(Pos(k1), Pos(k2), true, d1, d2);
    const coor_2 left = DistanceIntersection(Pos(k1), Pos(k2), false, d1, d2);
    if (!Finite(right) || !Finite(left)) {
      continue;
    }
    if (from.size() >= 3) {
      const coor_2 p3 = Pos(from[2]);
      const double d3 = Dist(u, from[2]);
      const double errRight = std::fabs(Inverse(right, p3).x - d3);
      const double errLeft = std::fabs(Inverse(left, p3).x - d3);
      Place(u, errRight <= errLeft ? right : left);
      found = true;
      continue;
    }
    for (const TbesideData& hint : net_.besides) {
      if (HintHolds(hint, u, k1, k2)) {
        Place(u, FollowsInHint(hint, k1, k2) ? right : left);
        found = true;
        break;
      }
    }
  }
  return found;
}

bool TapproximateSolver::SideAndAngle() {
  bool found = false;
  for (const TDirectiondata& set : sets_) {
    const int station = set.station;
    if (Known(station)) {
      continue;
    }
    for (std::size_t i = 0; i < set.targets.size() && !Known(station); ++i) {
      const int k1 = set.targets[i];
      const double d = Dist(station, k1);
      if (!Known(k1) || !std::isfinite(d)) {
        continue;
      }
      for (std::size_t j = 0; j < set.targets.size() && !Known(station); ++j) {
        const int k2 = set.targets[j];
        if (j == i || !Known(k2)) {
          continue;
        }
        const coor_2 base = Inverse(Pos(k1), Pos(k2));  // (length, azimuth k1 → k2)
        const double turn = NormalizeAngle(set.values[j] - set.values[i]);
        const bool clockwise = turn < kPi;
        const double gamma = clockwise ? turn : kTwoPi - turn;  // angle at the station
        const double ratio = std::sin(gamma) * d / base.x;
        if (!(base.x > 0) || std::fabs(ratio) > 1 || std::sin(gamma) == 0) {
          continue;
        }
        double beta = std::asin(ratio);  // angle at k2
        // The sine rule leaves β or π − β; a known distance to k2 decides
        // (the side opposite the angle α at k1 is the station–k2 distance).
        const double d2 = Dist(station, k2);
        if (std::isfinite(d2) && kPi - beta - gamma > 0) {
          const double alt = kPi - beta;
          const double lenA = base.x * std::sin(kPi - beta - gamma) / std::sin(gamma);
          const double lenB = base.x * std::sin(kPi - alt - gamma) / std::sin(gamma);
          if (kPi - alt - gamma > 0 && std::fabs(lenB - d2) < std::fabs(lenA - d2)) {
            beta = alt;
          }
        }
        const double alpha = kPi - beta - gamma;  // angle at k1
        if (!(alpha > 0)) {
          continue;
        }
        const double az = clockwise ? base.y + alpha : base.y - alpha;
        Place(station, PolarPoint(Pos(k1), az, d));
        found = true;
      }
    }
  }
  return found;
}

bool TapproximateSolver::ResectStations() {
  bool found = false;
  for (const TDirectiondata& set : sets_) {
    const int station = set.station;
    if (Known(station)) {
      continue;
    }
    std::vector<std::size_t> seen;
    for (std::size_t j = 0; j < set.targets.size() && seen.size() < 3; ++j) {
      if (Known(set.targets[j])) {
        seen.push_back(j);
      }
    }
    if (seen.size() < 3) {
      continue;
    }
    const double angleAB = NormalizeAngle(set.values[seen[1]] - set.values[seen[0]]);
    const double angleBC = NormalizeAngle(set.values[seen[2]] - set.values[seen[1]]);
    const coor_2 c = Resection(Pos(set.targets[seen[0]]), Pos(set.targets[seen[1]]),
                               Pos(set.targets[seen[2]]), angleAB, angleBC);
    if (Finite(c)) {
      Place(station, c);
      found = true;
    }
  }
  return found;
}

}  // namespace qzv
