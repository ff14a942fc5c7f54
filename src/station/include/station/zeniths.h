#pragma once
// Zenith distances: index error and mean of one pointing, the per-target
// groups across sets, their checks and the station mean zenith distances.
// The group records also carry slope distances (distances.h).

#include <cstdint>
#include <vector>

#include "foundation/types.h"
#include "station/locations.h"
#include "station/station_data.h"

namespace qzv {

// One zenith distance (d.ms) or one slope distance (m, corrected) of one
// target in one set.
struct TZsvyvalue {
  std::int32_t pntIndex = 0;
  std::int32_t setIndex = 0;
  std::int32_t position = 0;
  double left = 0;
  double right = 0;
  double mean = 0;
  double instHeight = 0;   // m
  double prismHeight = 0;  // m
};
// One target's values in set order.
using TZsvy1pnt = std::vector<TZsvyvalue>;
// One group per distinct target in order of first appearance.
using TZsvydatas = std::vector<TZsvy1pnt>;

// Zenith distance and slope distance of one target in one set together.
struct TZDvalue {
  std::int32_t pntIndex = 0;
  std::int32_t setIndex = 0;
  std::int32_t position = 0;
  float instHeight = 0;   // m
  float prismHeight = 0;  // m
  double zenith = 0;      // mean zenith distance, d.ms
  double slopeDist = 0;   // corrected mean slope distance, m
  double horizDist = 0;   // m
  double heightDiff = 0;  // m
};
using Tzdvalues = std::vector<TZDvalue>;
using Tzdsvydatas = std::vector<Tzdvalues>;

// ((L + R) − 360°)/2 in arc seconds, from zenith distances in d.ms.
double IndexError(double leftDms, double rightDms);
// (L − R + 360°)/2 in d.ms.
double MeanZenith(double leftDms, double rightDms);

TZsvydatas StationZeniths(bool inclusive, const TstnSurveydata& data);

// Index errors per target out of the spread allowed (seconds).
TsvydataLocations CheckIndexErrors(double tolerance, const TZsvydatas& zeniths);
// Mean zenith distances per target out of the spread allowed (seconds).
TsvydataLocations CheckVerticalAngles(double tolerance, const TZsvydatas& zeniths);

// Locations in TZsvydatas terms to set index and target position.
TsvydataLocations ZenLocationsToStation(const TsvydataLocations& locations, const TZsvydatas& groups);

// Entries (pntIndex, count, mean zenith distance d.ms, 0) per target.
TIntFloat2s StationMeanZeniths(const TZsvydatas& zeniths);

}  // namespace qzv
