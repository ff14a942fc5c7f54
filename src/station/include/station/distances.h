#pragma once
// Slope distances: atmospheric and constant corrections, one observation
// value of a record, horizontal distance and height difference, the
// per-target groups, their check and the station means.

#include "foundation/types.h"
#include "station/locations.h"
#include "station/station_data.h"
#include "station/zeniths.h"

namespace qzv {

// Re-corrects distance d (m) measured with the instrument set to p1 (hPa)
// and t1 (°C) for the operator's p0 and t0, with refraction coefficient
// factor. Unchanged when both pairs agree.
double AtmosphericRecorrection(double p0, double t0, double d, double p1, double t1, double factor);
// The atmospheric re-correction plus prism constant and additive constant
// (mm) and scale constant (ppm).
double CorrectedDistance(double prismConst, double scaleConst, double additiveConst, double p0, double t0,
                         double p1, double t1, double factor, double raw);

// Face-left, face-right and mean value of one record; −1 for what cannot be
// formed.
struct TobsValue {
  double left = -1;
  double right = -1;
  double mean = -1;
};
// kind 1 direction (d.ms), 2 zenith distance (d.ms), 3 slope distance (m).
// correct: distances corrected, directions with the eccentric offset;
// exclude: discarded sets and values (255) and distance readings of 0 are
// left out.
TobsValue ObservationValue(int setIndex, int position, int kind, bool correct, bool exclude,
                           const TstnSurveydata& data);

// (horizontal distance, height difference) in m from slope distance (m),
// zenith distance (d.ms) and height offset (m); earth curvature only.
coor_2 HorizDistHeightDiff(double slope, double zenithDms, double heightOffset);

TZsvydatas StationDistances(bool inclusive, const TstnSurveydata& data);
Tzdsvydatas StationZD(bool inclusive, const TstnSurveydata& data);

// Mean slope distances per target out of the spread allowed (mm).
TsvydataLocations CheckDistances(double toleranceMm, const TZsvydatas& distances);

// Entries (pntIndex, count, mean slope distance m, instrument height minus
// prism height of the first value m).
TIntFloat2s StationMeanDistances(const TZsvydatas& distances);
// Entries (pntIndex, count, mean horizontal distance m, mean height
// difference m); a group without values gives pntIndex −1.
TIntFloat2s StationMeanZD(const Tzdsvydatas& zd);

}  // namespace qzv
