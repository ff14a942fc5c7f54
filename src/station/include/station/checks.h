#pragma once
// The check of a whole station after its last set: 2C and reduced directions
// across sets, index errors, zenith distances and distances across sets. The
// result is data; writing the flags into the station is a separate step.

#include <string>
#include <vector>

#include "station/directions.h"
#include "station/limits.h"
#include "station/locations.h"
#include "station/station_data.h"
#include "station/zeniths.h"

namespace qzv {

enum class CheckQuantity { twoC, direction, indexError, zenith, distance, steepTwoC, faceDistance };
// "2C", "direction", "index error", "zenith", "distance", "steep 2C",
// "face distance".
const char* CheckQuantityName(CheckQuantity q);

// One failing value.
struct CheckFinding {
  CheckQuantity quantity = CheckQuantity::twoC;
  int setIndex = 0;  // in TstnSurveydata
  int position = 0;  // target record inside the set
  std::int32_t pntIndex = 0;
  // 2C, steep 2C and index error: seconds; direction and zenith: d.ms;
  // distance: m; face distance: face left minus face right, mm.
  double value = 0;
  // From the median of the target's values: seconds, or mm for distances;
  // for a face distance the difference itself.
  double deviation = 0;
  double limit = 0;  // seconds, or mm for distances
};

struct StationCheck {
  // The data the checks ran on, and their findings in those terms.
  TDirsvydatas directions;
  TZsvydatas zeniths;
  TZsvydatas distances;
  TsvydataLocations twoC;          // in directions
  TsvydataLocations dirDiff;       // in directions
  TsvydataLocations indexError;    // in zeniths
  TsvydataLocations vertical;      // in zeniths
  TsvydataLocations distance;      // in distances
  TsvydataLocations steepTwoC;     // in directions: steep sights across sets
  TsvydataLocations faceDistance;  // in distances: face left against face right
  // Every failing value, in check order (direction differences, 2C, steep
  // 2C, index errors, zeniths, distances, face distances).
  std::vector<CheckFinding> findings;
  bool passed() const { return findings.empty(); }
};

// inclusive: also take values flagged 210 and 254 (the operator checking by
// hand with marked data included). extra adds the face-distance check
// (maxFaceDistDiff > 0) and, when the 2C check within sets is on, the
// between-set 2C check of steep sights (steepSightDeg > 0).
StationCheck CheckStation(const TstnSurveydata& data, const TsurveyLimits& limits, bool inclusive,
                          const ExtraLimits& extra = {});
// Writes 254 onto every failing value (directions, then zeniths, then
// distances). Flags are only ever raised, never cleared.
void ApplyStationCheck(TstnSurveydata& data, const StationCheck& check);

// The failing 2C values and the failing distances that decide what is
// observed again: the plain checks' locations with those of the steep-sight
// and face-distance checks added, each value once.
TsvydataLocations ReobsTwoC(const StationCheck& check);
TsvydataLocations ReobsDistances(const StationCheck& check);

}  // namespace qzv
