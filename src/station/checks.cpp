#include "station/checks.h"

#include <algorithm>
#include <cmath>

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
    case CheckQuantity::steepTwoC:
      return "steep 2C";
    case CheckQuantity::faceDistance:
      return "face distance";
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

// The 2C groups of the steep sights only.
std::vector<ValueGroup> SteepTwoCGroups(const TDirsvydatas& sets, const TstnSurveydata& data,
                                        double steepDeg) {
  std::vector<std::vector<bool>> steep;
  for (const TDirSvy1Set& set : sets) {
    steep.push_back(SteepSights(set, data, steepDeg));
  }
  std::vector<ValueGroup> groups;
  for (const ValueGroup& all : TwoCGroups(sets)) {
    ValueGroup g;
    for (std::size_t k = 0; k < all.where.size(); ++k) {
      const TsvydataLocation& w = all.where[k];
      if (steep[static_cast<std::size_t>(w.group)][static_cast<std::size_t>(w.item)]) {
        g.values.push_back(all.values[k]);
        g.shown.push_back(all.shown[k]);
        g.where.push_back(w);
      }
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

// Distances whose faces differ by more than limitMm, with their findings.
void CheckFaceDistances(StationCheck& c, double limitMm) {
  for (std::size_t g = 0; g < c.distances.size(); ++g) {
    for (std::size_t i = 0; i < c.distances[g].size(); ++i) {
      const TZsvyvalue& v = c.distances[g][i];
      if (v.left <= 0 || v.right <= 0) {
        continue;
      }
      // Readings are stored to 0.1 mm: a difference equal to the limit
      // passes whatever the binary rounding.
      const double diff = (v.left - v.right) * 1000;
      if (std::fabs(diff) <= limitMm + 1e-6) {
        continue;
      }
      c.faceDistance.push_back(
          {static_cast<std::int32_t>(g), static_cast<std::int32_t>(i), kFlagOutOfTolerance});
      CheckFinding f;
      f.quantity = CheckQuantity::faceDistance;
      f.setIndex = v.setIndex;
      f.position = v.position;
      f.pntIndex = v.pntIndex;
      f.value = diff;
      f.deviation = diff;
      f.limit = limitMm;
      c.findings.push_back(f);
    }
  }
}

TsvydataLocations Union(TsvydataLocations a, const TsvydataLocations& b) {
  for (const TsvydataLocation& l : b) {
    if (std::find(a.begin(), a.end(), l) == a.end()) {
      a.push_back(l);
    }
  }
  return a;
}

}  // namespace

StationCheck CheckStation(const TstnSurveydata& data, const TsurveyLimits& limits, bool inclusive,
                          const ExtraLimits& extra) {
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
  // Steep sights were left out of the 2C spread of their sets; they are
  // held to the same limit across sets instead.
  if (extra.steepSightDeg > 0 && limits.check2CInSet == 1) {
    const double max2CIn = limits.max2CInSet;
    const std::vector<ValueGroup> steep = SteepTwoCGroups(c.directions, data, extra.steepSightDeg);
    c.steepTwoC = FailingLocations(max2CIn, steep);
    AddFindings(c, CheckQuantity::steepTwoC, steep, max2CIn, max2CIn, 1.0, inDirections);
  }
  AddFindings(c, CheckQuantity::indexError, IndexErrorGroups(c.zeniths), maxIndex, maxIndex, 1.0,
              inGroups(c.zeniths));
  AddFindings(c, CheckQuantity::zenith, ZenithGroups(c.zeniths), maxVert, maxVert / kSecondsPerRadian,
              kSecondsPerRadian, inGroups(c.zeniths));
  AddFindings(c, CheckQuantity::distance, DistanceGroups(c.distances), maxDist, maxDist / 1000, 1000.0,
              inGroups(c.distances));
  if (extra.maxFaceDistDiff > 0) {
    CheckFaceDistances(c, extra.maxFaceDistDiff);
  }
  return c;
}

void ApplyStationCheck(TstnSurveydata& data, const StationCheck& check) {
  ApplyFlags(data, kKindDirection, DirLocationsToStation(check.dirDiff, check.directions));
  ApplyFlags(data, kKindDirection, DirLocationsToStation(check.twoC, check.directions));
  ApplyFlags(data, kKindZenith, ZenLocationsToStation(check.indexError, check.zeniths));
  ApplyFlags(data, kKindZenith, ZenLocationsToStation(check.vertical, check.zeniths));
  ApplyFlags(data, kKindDistance, ZenLocationsToStation(check.distance, check.distances));
  ApplyFlags(data, kKindDirection, DirLocationsToStation(check.steepTwoC, check.directions));
  ApplyFlags(data, kKindDistance, ZenLocationsToStation(check.faceDistance, check.distances));
}

TsvydataLocations ReobsTwoC(const StationCheck& check) {
  return Union(check.twoC, check.steepTwoC);
}

TsvydataLocations ReobsDistances(const StationCheck& check) {
  return Union(check.distance, check.faceDistance);
}

}  // namespace qzv
