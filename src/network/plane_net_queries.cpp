// Queries of the network form: angle, distance, height difference and the
// closures of a loop or traverse.
#include <cmath>
#include <limits>

#include "foundation/angle.h"
#include "foundation/geometry.h"
#include "network/plane_net.h"

namespace qzv {

// Returns the fore direction minus the back direction. It gives 0 when no occupation of the
// station observed both targets.
double TplaneNetAdjust::Angle(int station, int back, int fore) const {
  for (const TDirectiondata& set : directions) {
    if (set.station != station) {
      continue;
    }
    int b = -1;
    int f = -1;
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      if (set.targets[j] == back && b < 0) {
        b = static_cast<int>(j);
      }
      if (set.targets[j] == fore && f < 0) {
        f = static_cast<int>(j);
      }
    }
    // A station occupied more than once: the angle comes from the first
    // occupation that observed both targets.
    if (b < 0 || f < 0) {
      continue;
    }
    return NormalizeAngle(set.values[static_cast<std::size_t>(f)] - set.values[static_cast<std::size_t>(b)]);
  }
  return 0;
}

double TplaneNetAdjust::Distance(int from, int to, int mode, bool nanWhenMissing) const {
  const int row = PairIndex(false, from, to);
  if (row < 0) {
    return nanWhenMissing ? std::numeric_limits<double>::quiet_NaN() : 0.0;
  }
  const onearray& v = distances.values[static_cast<std::size_t>(row)];
  const TpairPoint& pair = distances.pairs[static_cast<std::size_t>(row)];
  // Modes 0 and 3 return the adopted value, as do rows without the six averaged columns. Mode 1
  // probes from and mode 2 probes to. Column 2 is used when the probe is the pair's lower index,
  // otherwise column 4.
  if (mode == 0 || mode == 3 || v.size() < 6) {
    return v[0];
  }
  const int probe = mode == 1 ? from : to;
  return probe == std::min(pair.from, pair.to) ? v[2] : v[4];
}

double TplaneNetAdjust::HeightDifference(int from, int to) const {
  const int row = PairIndex(true, from, to);
  if (row < 0) {
    return kNoHeightDifference;
  }
  const double mean = heights.values[static_cast<std::size_t>(row)][0];
  // The stored mean runs from the lower to the higher index, so the reverse direction flips its
  // sign.
  return from < to ? mean : -mean;
}

namespace {

bool ValidPoint(int index, int count) {
  return index >= 0 && index < count;
}

}  // namespace

// A closed loop repeats its first two points at the end, as in A B C A B (m = 4). It is then
// traced in a local frame with A at the origin and AB along azimuth 0, and must return to (0, 0)
// with azimuth 0. An open traverse P0…Pm starts at P1 with azimuth P1→P0 and ends at Pm−1 against
// azimuth Pm−1→Pm.
TloopClosure TplaneNetAdjust::LoopClosure(const oneArrayInt& loop) const {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  TloopClosure result{kNaN, kNaN, kNaN, kNaN, false};
  const int m = static_cast<int>(loop.size()) - 1;
  if (m < 2) {
    return result;
  }
  for (int p : loop) {
    if (!ValidPoint(p, pointCount)) {
      return result;
    }
  }
  auto point = [&](int i) {
    const auto p = static_cast<std::size_t>(loop[static_cast<std::size_t>(i)]);
    return coor_2{coordinates[2 * p], coordinates[2 * p + 1]};
  };
  auto at = [&](int i) { return loop[static_cast<std::size_t>(i)]; };
  const bool closed = at(m - 1) == at(0) && at(m) == at(1);
  coor_2 position;
  coor_2 end;
  double back = 0;
  double endAzimuth = 0;
  if (closed) {
    position = {Distance(at(0), at(1), 0), 0.0};
    back = kPi;
    end = {0.0, 0.0};
    endAzimuth = 0;
  } else {
    position = point(1);
    back = Inverse(point(1), point(0)).y;
    end = point(m - 1);
    endAzimuth = Inverse(point(m - 1), point(m)).y;
  }
  double forward = back;
  // The last station contributes only the closing azimuth, so position moves just m − 2 times.
  for (int i = 1; i <= m - 1; ++i) {
    forward = NormalizeAngle(back + Angle(at(i), at(i - 1), at(i + 1)));
    if (i < m - 1) {
      position = PolarPoint(position, forward, Distance(at(i), at(i + 1), 0));
      back = forward - kPi;
    }
  }
  result.fa = AngleDifference(forward, endAzimuth);
  result.fx = position.x - end.x;
  result.fy = position.y - end.y;
  // Heights: the legs between the two end points of the loop or traverse
  // against the heights of those same points. A leg without a height
  // difference leaves the height closure undefined rather than counting 0.
  const int firstLeg = closed ? 0 : 1;
  double sum = 0;
  for (int i = firstLeg; i <= m - 2; ++i) {
    const double h = HeightDifference(at(i), at(i + 1));
    if (h == kNoHeightDifference) {
      return result;
    }
    sum += h;
  }
  if (closed) {
    result.fh = sum;
    result.hasHeight = true;
  } else {
    // Missing point heights are NaN, which leaves hasHeight false.
    const double h1 = pointHeights[static_cast<std::size_t>(at(1))];
    const double h2 = pointHeights[static_cast<std::size_t>(at(m - 1))];
    if (std::isfinite(h1) && std::isfinite(h2)) {
      result.fh = sum - (h2 - h1);
      result.hasHeight = true;
    }
  }
  return result;
}

}  // namespace qzv
