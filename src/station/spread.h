#pragma once
// The spread rule shared by every check: a group of values passes when its
// spread is within the tolerance; otherwise the values lying farther than
// half the tolerance from the group's median fail. The groups of each check
// are built here so that the checks and the findings of a station check
// read the same values.

#include <vector>

#include "foundation/types.h"
#include "station/directions.h"
#include "station/locations.h"
#include "station/zeniths.h"

namespace qzv {

// The values of one point that a check compares, with where each came from.
// shown holds the same values in the units a person reads (d.ms for angles
// compared in radians).
struct ValueGroup {
  onearray values;
  onearray shown;
  TsvydataLocations where;
};

struct SpreadFailure {
  TsvydataLocation where;
  double shown = 0;
  double fromMedian = 0;  // in the units of values
};

// Indices of the failing values of one group; a spread equal to the
// tolerance passes, whatever the rounding of the unit conversions.
oneArrayInt SpreadOutliers(double tolerance, const onearray& values);
std::vector<SpreadFailure> SpreadFailures(double tolerance, const std::vector<ValueGroup>& groups);
TsvydataLocations FailingLocations(double tolerance, const std::vector<ValueGroup>& groups);

// 2C (seconds) of every value of each point across sets.
std::vector<ValueGroup> TwoCGroups(const TDirsvydatas& sets);
// Reduced directions (radians, relative to the point's first value along
// the shorter arc) of every point but the first, every set reduced to the
// first point of the first set.
std::vector<ValueGroup> ReducedDirectionGroups(const TDirsvydatas& sets);
// Index errors (seconds) of each target group.
std::vector<ValueGroup> IndexErrorGroups(const TZsvydatas& zeniths);
// Mean zenith distances (radians) of each target group.
std::vector<ValueGroup> ZenithGroups(const TZsvydatas& zeniths);
// Mean slope distances (m) of each target group.
std::vector<ValueGroup> DistanceGroups(const TZsvydatas& distances);

}  // namespace qzv
