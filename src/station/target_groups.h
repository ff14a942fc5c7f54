#pragma once
// Grouping of the records of a station by target: one group per distinct
// point in order of first appearance over all sets and records.

#include <cstdint>
#include <vector>

#include "foundation/types.h"
#include "station/locations.h"
#include "station/station_data.h"

namespace qzv {

struct TtargetRecord {
  int set = 0;
  int position = 0;
};

// The records of one target.
struct TtargetGroup {
  std::int32_t pntIndex = 0;
  std::vector<TtargetRecord> records;
};

// One group per distinct pntIndex of data, in order of first appearance over
// all sets and records. A group holds, in set order, the records of the sets
// whose setFlag passes the selection and whose values are complete; it may
// be empty. One pass over the data, so wide stations stay linear.
std::vector<TtargetGroup> RecordsByTarget(bool inclusive, const TstnSurveydata& data);

// Calls visit(setIndex, position, record) for every record of the group.
template <typename Visit>
void ForEachRecordOf(const TtargetGroup& group, const TstnSurveydata& data, Visit visit) {
  for (const TtargetRecord& r : group.records) {
    visit(r.set, r.position,
          data[static_cast<std::size_t>(r.set)].points[static_cast<std::size_t>(r.position)]);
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
