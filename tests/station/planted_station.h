#pragma once
// A station with one planted outlier of each kind, for the checks and
// everything built on them.

#include <string>

#include "foundation/angle.h"
#include "foundation/types.h"
#include "station/station_data.h"
#include "station_builders.h"

namespace qzv::testing {

// Four sets of targets A(1) … E(5) closing on A, circle turned by 45° a
// set, with:
//   C's direction 15″ off in set 3 (both faces),
//   C's zenith distance 10″ off in set 2 (index error unchanged),
//   B's index error 20″ off in set 1 (mean zenith unchanged),
//   D's distance 5 mm long in set 2.
inline TstnSurveydata PlantedStation() {
  const double dirs[] = {0, 0, 41.1210, 97.3044, 163.0512, 250.4833};
  const double zens[] = {0, 90.1015, 88.4530, 91.0206, 89.5512, 90.3040};
  const double dists[] = {0, 512.3456, 233.1021, 845.9012, 120.5566, 377.0081};
  TstnSurveydata data;
  for (int s = 0; s < 4; ++s) {
    std::vector<TgeneralSurvey> points;
    for (int p : {1, 2, 3, 4, 5, 1}) {
      double hz = Shift(dirs[p], 45.0 * 3600 * s);
      double zl = zens[p];
      double zr = RadToDms(kTwoPi - DmsToRad(zens[p]));
      double d = dists[p];
      if (p == 3 && s == 2) {
        hz = Shift(hz, 15);
      }
      if (p == 3 && s == 1) {
        zl = Shift(zl, 10);
        zr = Shift(zr, -10);
      }
      if (p == 2 && s == 0) {
        zl = Shift(zl, 20);
        zr = Shift(zr, 20);
      }
      if (p == 4 && s == 1) {
        d += 0.005;
      }
      points.push_back(Target(p, hz, Shift(hz, 180 * 3600), zl, zr, {d, d}, {d, d}, 1.5 + 0.1 * p));
      points.back().prismName = "P" + std::to_string(p);
    }
    data.push_back(Set(points));
  }
  return data;
}

inline const StringList kNames = {"STN", "A", "B", "C", "D", "E"};

}  // namespace qzv::testing
