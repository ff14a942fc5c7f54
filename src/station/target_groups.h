#pragma once
// Grouping of the records of a station by target: one group per distinct
// point in order of first appearance over all sets and records.

#include <cstdint>
#include <vector>

#include "foundation/types.h"
#include "station/locations.h"
#include "station/station_data.h"

namespace qzv {

// The distinct pntIndex values of data in order of first appearance.
std::vector<std::int32_t> DistinctTargets(const TstnSurveydata& data);

// Calls visit(setIndex, position, record) for every record of pntIndex in
// every set whose setFlag passes the selection, in set order.
template <typename Visit>
void ForEachRecordOf(std::int32_t pntIndex, bool inclusive, const TstnSurveydata& data, Visit visit) {
  for (std::size_t s = 0; s < data.size(); ++s) {
    if (!FlagSelected(data[s].setFlag, inclusive)) {
      continue;
    }
    const auto& points = data[s].points;
    for (std::size_t p = 0; p < points.size(); ++p) {
      if (points[p].pntIndex == pntIndex &&
          static_cast<int>(points[p].values.size()) == 2 * points[p].ValueCount() + 1) {
        visit(static_cast<int>(s), static_cast<int>(p), points[p]);
      }
    }
  }
}

// Locations (group, item) in groups of values that carry setIndex and
// position, turned into (set index, target position); locations outside the
// groups are dropped.
template <typename Groups>
TsvydataLocations LocationsToStation(const TsvydataLocations& locations, const Groups& groups) {
  TsvydataLocations out;
  for (const TsvydataLocation& loc : locations) {
    if (loc.group < 0 || loc.group >= static_cast<int>(groups.size()) || loc.item < 0 ||
        loc.item >= static_cast<int>(groups[loc.group].size())) {
      continue;
    }
    const auto& v = groups[loc.group][loc.item];
    out.push_back({v.setIndex, v.position, loc.flag});
  }
  return out;
}

// One entry (pntIndex, count, f1, f2) per group, (f1, f2) = reals(group); an
// empty group gives pntIndex −1 and count 0, which matches no target.
template <typename Groups, typename Reals>
TIntFloat2s GroupTable(const Groups& groups, Reals reals) {
  TIntFloat2s out;
  for (const auto& group : groups) {
    if (group.empty()) {
      out.push_back({-1, 0, 0.0, 0.0});
      continue;
    }
    const auto [f1, f2] = reals(group);
    out.push_back({group[0].pntIndex, static_cast<std::int32_t>(group.size()), f1, f2});
  }
  return out;
}

// Mean of value(v) over a non-empty group.
template <typename Group, typename Value>
double GroupMean(const Group& group, Value value) {
  double sum = 0;
  for (const auto& v : group) {
    sum += value(v);
  }
  return sum / static_cast<double>(group.size());
}

}  // namespace qzv
