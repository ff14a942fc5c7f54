#include "station/zeniths.h"

#include <algorithm>

#include "foundation/angle.h"
#include "spread.h"
#include "target_groups.h"

namespace qzv {

double IndexError(double leftDms, double rightDms) {
  return ((DmsToRad(leftDms) + DmsToRad(rightDms)) - kTwoPi) / 2 * kSecondsPerRadian;
}

double MeanZenith(double leftDms, double rightDms) {
  return RadToDms(NormalizeAngle((DmsToRad(leftDms) + kTwoPi - DmsToRad(rightDms)) / 2));
}

TZsvydatas StationZeniths(bool inclusive, const TstnSurveydata& data) {
  TZsvydatas out;
  for (const TtargetGroup& targetGroup : RecordsByTarget(inclusive, data)) {
    const std::int32_t p = targetGroup.pntIndex;
    TZsvy1pnt group;
    ForEachRecordOf(targetGroup, data, [&](int s, int pos, const TgeneralSurvey& t) {
      if (t.zenCount == 0 || !FlagSelected(t.zenFlag, inclusive)) {
        return;
      }
      const int n = t.ValueCount();
      const int k = t.dirCount + t.zenCount - 1;
      TZsvyvalue v;
      v.pntIndex = p;
      v.setIndex = s;
      v.position = pos;
      v.left = t.values[k];
      v.right = t.values[n + k];
      v.mean = MeanZenith(v.left, v.right);
      v.instHeight = data[s].instHeight;
      v.prismHeight = t.values[2 * n];
      group.push_back(v);
    });
    out.push_back(std::move(group));
  }
  return out;
}

TsvydataLocations CheckIndexErrors(double tolerance, const TZsvydatas& zeniths) {
  return FailingLocations(tolerance, IndexErrorGroups(zeniths));
}

TsvydataLocations CheckVerticalAngles(double tolerance, const TZsvydatas& zeniths) {
  return FailingLocations(tolerance / kSecondsPerRadian, ZenithGroups(zeniths));
}

TsvydataLocations ZenLocationsToStation(const TsvydataLocations& locations, const TZsvydatas& groups) {
  return LocationsToStation(locations, groups);
}

TIntFloat2s StationMeanZeniths(const TZsvydatas& zeniths) {
  return GroupTable(zeniths, [](const TZsvy1pnt& g) {
    return std::pair(RadToDms(GroupMean(g, [](const TZsvyvalue& v) { return DmsToRad(v.mean); })), 0.0);
  });
}

}  // namespace qzv
