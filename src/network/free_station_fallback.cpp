// Free-station practice: a station's targets in its own frame (direction
// and distance) joined to the points already placed by a fitted plane
// transformation with at least two common points.
#include <cmath>

#include "approx_solver.h"
#include "foundation/geometry.h"
#include "network/transform.h"

namespace qzv {

bool TapproximateSolver::FreeStationFallback() {
  bool found = false;
  for (const TDirectiondata& set : sets_) {
    std::vector<int> points{set.station};
    coor_2s local{{0, 0}};
    for (std::size_t j = 0; j < set.targets.size(); ++j) {
      const double d = Dist(set.station, set.targets[j]);
      if (std::isfinite(d)) {
        points.push_back(set.targets[j]);
        local.push_back(PolarPoint({0, 0}, set.values[j], d));
      }
    }
    T2DCnvtParam fit;
    bool missing = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (Known(points[i])) {
        fit.sources.push_back(local[i]);
        fit.targets.push_back(Pos(points[i]));
      } else {
        missing = true;
      }
    }
    if (!missing || fit.sources.size() < 2) {
      continue;
    }
    fit.sigma0 = 0.001;
    fit.Run();
    if (fit.status < 0) {
      continue;
    }
    const T2DRCdCnvtor converter = fit.MakeConverter();
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (!Known(points[i])) {
        Place(points[i], converter.Transform(local[i]));
        found = true;
      }
    }
  }
  return found;
}

}  // namespace qzv
