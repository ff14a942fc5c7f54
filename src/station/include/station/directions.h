#pragma once
// Horizontal directions: 2C and mean direction of one pointing, per-set
// direction arrays, reduction to an initial direction, the checks across sets
// and the station mean directions.

#include <cstdint>
#include <vector>

#include "foundation/types.h"
#include "station/locations.h"
#include "station/station_data.h"

namespace qzv {

// One direction value of one set.
struct Tdirsvyvalue {
  std::int32_t pntIndex = 0;
  std::int32_t setIndex = 0;  // index of the set in TstnSurveydata
  std::int32_t position = 0;  // index of the target record inside its set
  double hzLeft = 0;          // d.ms, eccentric correction applied when a distance table was given
  double hzRight = 0;         // d.ms
  double direction = 0;       // d.ms, the reduced direction once the set has been reduced
};
// The direction values of one set in observation order; a closing reading
// of the initial direction is the last element.
using TDirSvy1Set = std::vector<Tdirsvyvalue>;
// The usable sets of a station in set order.
using TDirsvydatas = std::vector<TDirSvy1Set>;

// Horizontal distances by point, for the eccentric-offset correction:
// entries (pntIndex, count, horizontal distance m, height difference m) as
// StationMeanZD gives them. An empty table means no correction.
using HorizDistTable = TIntFloat2s;

// 2C = L − (R ± 180°) in arc seconds, signed, from face-left and face-right
// directions in d.ms.
double TwoC(double leftDms, double rightDms);
// Mean of face left and face right (d.ms), correct across 0°/360°.
double MeanDirection(double leftDms, double rightDms);
// A − B in d.ms, in [0°, 360°).
double DirectionDifference(double aDms, double bDms);

// The direction values of set setIndex (empty when the set is not selected).
TDirSvy1Set SetDirections(int setIndex, bool inclusive, const TstnSurveydata& data,
                          const HorizDistTable& horizDists = {});
// The sets that yield at least two direction values, in set order.
TDirsvydatas StationDirections(bool inclusive, const HorizDistTable& horizDists, const TstnSurveydata& data);

// Sets direction of every value to its direction from the initial point
// (initialPoint = −1: the set's first point); the opening and closing
// readings of the initial point get 0.
void ReduceSetDirections(TDirSvy1Set& set, std::int32_t initialPoint);
void ReduceDirections(TDirsvydatas& sets, std::int32_t initialPoint);

// The point with the most direction values over all sets (the earliest met
// wins a tie); −1 with fewer than two distinct points.
std::int32_t MostFrequentPoint(const TDirsvydatas& sets);

// Indices of the values of one set whose 2C lies out of the spread allowed
// by tolerance (seconds).
oneArrayInt Check2CInSet(double tolerance, const TDirSvy1Set& set);
// Whether each value of set is a steep sight: its vertical angle lies beyond
// ±steepDeg degrees. The zenith distance is that of the same pointing, or,
// for a pointing without one, the point's first in the station; a point
// never read in zenith counts as level. All false for steepDeg <= 0.
std::vector<bool> SteepSights(const TDirSvy1Set& set, const TstnSurveydata& data, double steepDeg);
// Check2CInSet over the values that are not steep sights (indices into set).
oneArrayInt Check2CInSetLevel(double tolerance, const TDirSvy1Set& set, const std::vector<bool>& steep);
// Per point across sets: 2C values out of the spread allowed (seconds).
TsvydataLocations Check2CBetweenSets(double tolerance, const TDirsvydatas& sets);
// Per point across sets: reduced directions (every set reduced to the first
// point of the first set, its closing reading serving when the opening one
// was left out; compared along the shorter arc) out of the spread allowed
// (seconds). The caller's data are not changed.
TsvydataLocations CheckDirectionsBetweenSets(double tolerance, const TDirsvydatas& sets);

// Locations in TDirsvydatas terms to set index and target position.
TsvydataLocations DirLocationsToStation(const TsvydataLocations& locations, const TDirsvydatas& sets);

// Entries (pntIndex, count, mean direction d.ms, reference direction rad),
// all sets reduced to the most frequent point; empty with fewer than two
// distinct points.
TIntFloat2s StationMeanDirections(const TDirsvydatas& sets);

// Half-set closing error in arc seconds: closing minus opening reading of
// the initial direction on one face, along the shorter arc.
double HalfSetClosingError(double openingDms, double closingDms);
// Whether a set of taskTargets targets is closed on its initial direction.
bool SetIsClosed(bool checkClosing, int closeAbove, int taskTargets);

}  // namespace qzv
