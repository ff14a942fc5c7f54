#include <algorithm>
#include <array>

#include "station/reobs.h"

namespace qzv {

namespace {

bool Contains(const TsvydataLocations& locations, int group, int item) {
  return std::any_of(locations.begin(), locations.end(),
                     [&](const TsvydataLocation& l) { return l.group == group && l.item == item; });
}

oneArrayInt WholeSetRow(const TDirSvy1Set& set) {
  oneArrayInt row;
  for (const Tdirsvyvalue& v : set) {
    row.push_back(v.pntIndex);
  }
  return row;
}

// The row of one set group: empty when nothing failed, the whole set when
// the opening or closing reading of the initial direction failed or too much
// of the set failed, else the initial point and the failing points.
oneArrayInt SetRow(const TsvydataLocations& twoC, const TsvydataLocations& dirDiff, const TDirSvy1Set& set,
                   int g) {
  if (set.empty()) {
    return {};
  }
  if (Contains(twoC, g, 0)) {
    return WholeSetRow(set);
  }
  const std::int32_t initial = set[0].pntIndex;
  oneArrayInt row;
  for (std::size_t k = 1; k < set.size(); ++k) {
    const int item = static_cast<int>(k);
    if (!Contains(twoC, g, item) && !Contains(dirDiff, g, item)) {
      continue;
    }
    if (set[k].pntIndex == initial) {
      return WholeSetRow(set);
    }
    if (row.empty()) {
      row.push_back(initial);
    }
    row.push_back(set[k].pntIndex);
  }
  if (!row.empty() && row.size() * 3 > set.size()) {
    return WholeSetRow(set);
  }
  return row;
}

// Index of pntIndex in points, appended when new.
std::size_t CounterOf(std::int32_t pntIndex, oneArrayInt& points, std::vector<std::array<int, 3>>& counts) {
  const auto it = std::find(points.begin(), points.end(), pntIndex);
  if (it != points.end()) {
    return static_cast<std::size_t>(it - points.begin());
  }
  points.push_back(pntIndex);
  counts.push_back({0, 0, 0});
  return points.size() - 1;
}

}  // namespace

twoarrayInt DirReobsRows(const TsvydataLocations& twoC, const TsvydataLocations& dirDiff,
                         const TDirsvydatas& sets) {
  twoarrayInt rows;
  for (std::size_t g = 0; g < sets.size(); ++g) {
    oneArrayInt row = SetRow(twoC, dirDiff, sets[g], static_cast<int>(g));
    if (!row.empty()) {
      rows.push_back(std::move(row));
    }
  }
  if (rows.size() * 3 > sets.size()) {
    rows.clear();
    for (const TDirSvy1Set& set : sets) {
      rows.push_back(WholeSetRow(set));
    }
  }
  return rows;
}

twoarrayInt ZenDistReobsRows(const TsvydataLocations& distance, const TsvydataLocations& vertical,
                             const TsvydataLocations& indexError, const TZsvydatas& distances,
                             const TZsvydatas& zeniths) {
  oneArrayInt points;
  std::vector<std::array<int, 3>> counts;
  const auto count = [&](const TsvydataLocations& locations, const TZsvydatas& groups, int counter) {
    for (const TsvydataLocation& l : locations) {
      if (l.group < 0 || l.group >= static_cast<int>(groups.size()) || l.item < 0 ||
          l.item >= static_cast<int>(groups[l.group].size())) {
        continue;
      }
      ++counts[CounterOf(groups[l.group][l.item].pntIndex, points, counts)][counter];
    }
  };
  count(indexError, zeniths, 0);
  count(vertical, zeniths, 1);
  count(distance, distances, 2);
  twoarrayInt rows;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const int times = std::max(1, *std::max_element(counts[i].begin(), counts[i].end()));
    for (int k = 0; k < times; ++k) {
      rows.push_back({points[i], 1, 1});
    }
  }
  return rows;
}

PrismOf LatestPrismOf(std::int32_t pntIndex, const TstnSurveydata& data) {
  for (auto set = data.rbegin(); set != data.rend(); ++set) {
    for (const TgeneralSurvey& t : set->points) {
      if (t.pntIndex == pntIndex) {
        return {t.PrismHeight(), t.prismName};
      }
    }
  }
  return {};
}

}  // namespace qzv
