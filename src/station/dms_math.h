#pragma once
// Small angle steps shared by the reductions.

#include <cmath>

#include "foundation/angle.h"

namespace qzv {

// d.ms angle plus rad, normalised, back in d.ms.
inline double AddAngleToDms(double dms, double rad) {
  return RadToDms(NormalizeAngle(DmsToRad(dms) + rad));
}

// Mean of two angles (radians) along the shorter arc between them, for
// angles less than 90° apart.
inline double ShorterArcMean(double a, double b) {
  return NormalizeAngle(a + std::asin(std::sin(b - a)) / 2);
}

}  // namespace qzv
