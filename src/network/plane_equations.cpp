// Error equations of directions, distances and azimuths from the current
// coordinates; fixed distances and azimuths become constraint rows.
#include <cmath>

#include "foundation/angle.h"
#include "foundation/geometry.h"
#include "network/plane_net.h"

namespace qzv {

namespace {

// Seconds per radian; angular rows and their misclosures are in seconds.
constexpr double kRho = kSecondsPerRadian;

// Holds the length and azimuth from Inverse, with sine and cosine cached for the coefficient rows.
struct TlineGeometry {
  double length = 0;   // m
  double azimuth = 0;  // rad
  double sinA = 0;
  double cosA = 0;
};

}  // namespace

// Unknown point p owns columns 2p (x) and 2p + 1 (y); column returns −1 for points at or beyond
// unknownPoints. Direction set k owns column 2·unknownPoints + k.
void TplaneNetAdjust::FormEquations() {
  auto column = [&](int point, int axis) { return point < unknownPoints ? 2 * point + axis : -1; };
  auto geometry = [&](int from, int to) {
    const coor_2 a{coordinates[static_cast<std::size_t>(2 * from)],
                   coordinates[static_cast<std::size_t>(2 * from + 1)]};
    const coor_2 b{coordinates[static_cast<std::size_t>(2 * to)],
                   coordinates[static_cast<std::size_t>(2 * to + 1)]};
    const coor_2 polar = Inverse(a, b);
    return TlineGeometry{polar.x, polar.y, std::sin(polar.y), std::cos(polar.y)};
  };
  // Azimuth (″) coefficients of a line: +ρ sin α/(1000 D), −ρ cos α/(1000 D)
  // at the from point, the negatives at the to point (corrections in mm).
  auto angularRow = [&](TsparseRows& rows, int from, int to, const TlineGeometry& g, int orientation) {
    const double kx = kRho * g.sinA / (1000.0 * g.length);
    const double ky = -kRho * g.cosA / (1000.0 * g.length);
    // Against rows in seconds, the −ρ coefficient puts the orientation correction in radians.
    // Azimuth rows pass −1 as the orientation column.
    rows.AddRow({{orientation, -kRho},
                 {column(from, 0), kx},
                 {column(from, 1), ky},
                 {column(to, 0), -kx},
                 {column(to, 1), -ky}});
  };
  // These are the derivatives of the length with respect to the end coordinates. Length and
  // corrections are both in mm, so no scaling is needed.
  auto distanceRow = [&](TsparseRows& rows, int from, int to, const TlineGeometry& g) {
    rows.AddRow({{column(from, 0), -g.cosA},
                 {column(from, 1), -g.sinA},
                 {column(to, 0), g.cosA},
                 {column(to, 1), g.sinA}});
  };
  auto lineName = [&](int from, int to) {
    return names[static_cast<std::size_t>(from)] + "-" + names[static_cast<std::size_t>(to)];
  };

  Adir.Clear();
  Adist.Clear();
  Aaz.Clear();
  Cdist.Clear();
  Caz.Clear();
  Ldir.clear();
  Ldist.clear();
  Laz.clear();
  Wdist.clear();
  Waz.clear();
  TinputDatas dirInputs, distInputs, azInputs;
  // Later calls keep the D vectors, because RobustStepNetwork may have changed them.
  if (firstFormation) {
    Ddir.clear();
    Ddist.clear();
    Daz.clear();
  }
  const int orientationBase = 2 * unknownPoints;
  for (std::size_t k = 0; k < directions.size(); ++k) {
    const TDirectiondata& set = directions[k];
    if (set.targets.empty()) {
      continue;
    }
    // Orientation of the set: azimuth to its first target minus that
    // target's direction (directions need not start at zero).
    const double orientation = geometry(set.station, set.targets[0]).azimuth - set.values[0];
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      const TlineGeometry g = geometry(set.station, set.targets[j]);
      angularRow(Adir, set.station, set.targets[j], g, orientationBase + static_cast<int>(k));
      // asin(sin(·)) folds the difference into [−π/2, π/2] and removes 2π wraps. For example, 2π −
      // 1e−5 rad becomes −1e−5 rad ≈ −2.06″. The first target of each set has zero misclosure at
      // the coordinates where the orientation was taken.
      Ldir.push_back(kRho * std::asin(std::sin(orientation + set.values[j] - g.azimuth)));
      if (firstFormation) {
        Ddir.push_back(set.sigmas[j] * set.sigmas[j]);
        dirInputs.push_back({1, RadToDms(set.values[j]), lineName(set.station, set.targets[j])});
      }
    }
  }
  for (std::size_t i = 0; i < distances.pairs.size(); ++i) {
    const TpairPoint& pair = distances.pairs[i];
    const double value = distances.values[i][0];
    const double sigma = distances.values[i][1];
    const TlineGeometry g = geometry(pair.from, pair.to);
    // A positive sigma makes an observation row; otherwise the distance becomes a constraint row.
    // Either way the misclosure is converted from m to mm.
    if (sigma > 0) {
      distanceRow(Adist, pair.from, pair.to, g);
      Ldist.push_back((value - g.length) * 1000.0);
      if (firstFormation) {
        Ddist.push_back(sigma * sigma);
        distInputs.push_back({2, value, lineName(pair.from, pair.to)});
      }
    } else {
      distanceRow(Cdist, pair.from, pair.to, g);
      Wdist.push_back((value - g.length) * 1000.0);
    }
  }
  for (std::size_t i = 0; i < azimuths.pairs.size(); ++i) {
    const TpairPoint& pair = azimuths.pairs[i];
    const double value = azimuths.values[i][0];
    const double sigma = azimuths.values[i][1];
    const TlineGeometry g = geometry(pair.from, pair.to);
    const double misclosure = kRho * std::asin(std::sin(value - g.azimuth));
    if (sigma > 0) {
      angularRow(Aaz, pair.from, pair.to, g, -1);
      Laz.push_back(misclosure);
      if (firstFormation) {
        Daz.push_back(sigma * sigma);
        azInputs.push_back({11, RadToDms(value), lineName(pair.from, pair.to)});
      }
    } else {
      angularRow(Caz, pair.from, pair.to, g, -1);
      Waz.push_back(misclosure);
    }
  }
  // The input list follows the stacked row order: directions, then distances, then azimuths.
  if (firstFormation) {
    inputs = std::move(dirInputs);
    inputs.insert(inputs.end(), distInputs.begin(), distInputs.end());
    inputs.insert(inputs.end(), azInputs.begin(), azInputs.end());
  }
}

}  // namespace qzv
