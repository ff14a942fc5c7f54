#include "station/checks.h"

#include "foundation/angle.h"
#include "spread.h"
#include "station/distances.h"

namespace qzv {

const char* CheckQuantityName(CheckQuantity q) {
  switch (q) {
    case CheckQuantity::twoC:
      return "2C";
    case CheckQuantity::direction:
      return "direction";
    case CheckQuantity::indexError:
      return "index error";
    case CheckQuantity::zenith:
      return "zenith";
    case CheckQuantity::distance:
      return "distance";
  }
  return "";
}

namespace {

// Appends the failing values of groups. tolerance is in the units of the
// group values; toShown turns a value difference into seconds or mm.
template <typename Locate>
void AddFindings(StationCheck& check, CheckQuantity q, const std::vector<ValueGroup>& groups, double limit,
                 double tolerance, double toShown, Locate locate) {
  for (const SpreadFailure& f : SpreadFailures(tolerance, groups)) {
    CheckFinding finding;
    finding.quantity = q;
    locate(f.where, finding);
    finding.value = f.shown;
    finding.deviation = f.fromMedian * toShown;
    finding.limit = limit;
    check.findings.push_back(finding);
  }
}

}  // namespace

StationCheck CheckStation(const TstnSurveydata& data, const TsurveyLimits& limits, bool inclusive) {
  StationCheck c;
  c.directions = StationDirections(inclusive, {}, data);
  c.zeniths = StationZeniths(inclusive, data);
  c.distances = StationDistances(inclusive, data);

  const double max2C = limits.max2CBetweenSets;
  const double maxDir = limits.maxDirBetweenSets;
  const double maxIndex = limits.maxIndexInSet;
  const double maxVert = limits.maxVertBetweenSets;
  const double maxDist = limits.maxDistBetweenSets;

  c.twoC = Check2CBetweenSets(max2C, c.directions);
  c.dirDiff = CheckDirectionsBetweenSets(maxDir, c.directions);
  c.indexError = CheckIndexErrors(maxIndex, c.zeniths);
  c.vertical = CheckVerticalAngles(maxVert, c.zeniths);
  c.distance = CheckDistances(maxDist, c.distances);

  const auto inDirections = [&c](const TsvydataLocation& loc, CheckFinding& f) {
    const Tdirsvyvalue& v = c.directions[loc.group][loc.item];
    f.setIndex = v.setIndex;
    f.position = v.position;
    f.pntIndex = v.pntIndex;
  };
  const auto inGroups = [](const TZsvydatas& groups) {
    return [&groups](const TsvydataLocation& loc, CheckFinding& f) {
      const TZsvyvalue& v = groups[loc.group][loc.item];
      f.setIndex = v.setIndex;
      f.position = v.position;
      f.pntIndex = v.pntIndex;
    };
  };
  AddFindings(c, CheckQuantity::direction, ReducedDirectionGroups(c.directions), maxDir,
              maxDir / kSecondsPerRadian, kSecondsPerRadian, inDirections);
  AddFindings(c, CheckQuantity::twoC, TwoCGroups(c.directions), max2C, max2C, 1.0, inDirections);
  AddFindings(c, CheckQuantity::indexError, IndexErrorGroups(c.zeniths), maxIndex, maxIndex, 1.0,
              inGroups(c.zeniths));
  AddFindings(c, CheckQuantity::zenith, ZenithGroups(c.zeniths), maxVert, maxVert / kSecondsPerRadian,
              kSecondsPerRadian, inGroups(c.zeniths));
  AddFindings(c, CheckQuantity::distance, DistanceGroups(c.distances), maxDist, maxDist / 1000, 1000.0,
              inGroups(c.distances));
  return c;
}

void ApplyStationCheck(TstnSurveydata& data, const StationCheck& check) {
  ApplyFlags(data, kKindDirection, DirLocationsToStation(check.dirDiff, check.directions));
  ApplyFlags(data, kKindDirection, DirLocationsToStation(check.twoC, check.directions));
  ApplyFlags(data, kKindZenith, ZenLocationsToStation(check.indexError, check.zeniths));
  ApplyFlags(data, kKindZenith, ZenLocationsToStation(check.vertical, check.zeniths));
  ApplyFlags(data, kKindDistance, ZenLocationsToStation(check.distance, check.distances));
}

}  // namespace qzv
