#include "spread.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/angle.h"
#include "foundation/number.h"

namespace qzv {

namespace {

double Median(onearray values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One group per distinct point of sets (order of first appearance), filled
// by value(v) for every value that take(set, position) accepts.
template <typename Take, typename Value, typename Shown>
std::vector<ValueGroup> PointGroups(const TDirsvydatas& sets, Take take, Value value, Shown shown) {
  std::unordered_map<std::int32_t, std::size_t> groupOf;
  std::vector<ValueGroup> groups;
  for (std::size_t g = 0; g < sets.size(); ++g) {
    for (std::size_t i = 0; i < sets[g].size(); ++i) {
      const Tdirsvyvalue& v = sets[g][i];
      const auto [it, added] = groupOf.emplace(v.pntIndex, groups.size());
      const std::size_t k = it->second;
      if (added) {
        groups.emplace_back();
      }
      if (!take(sets[g], i)) {
        continue;
      }
      groups[k].values.push_back(value(v));
      groups[k].shown.push_back(shown(v));
      groups[k].where.push_back(
          {static_cast<std::int32_t>(g), static_cast<std::int32_t>(i), kFlagOutOfTolerance});
    }
  }
  return groups;
}

template <typename Value, typename Shown>
std::vector<ValueGroup> TargetGroups(const TZsvydatas& groups, Value value, Shown shown) {
  std::vector<ValueGroup> out(groups.size());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t i = 0; i < groups[g].size(); ++i) {
      out[g].values.push_back(value(groups[g][i]));
      out[g].shown.push_back(shown(groups[g][i]));
      out[g].where.push_back(
          {static_cast<std::int32_t>(g), static_cast<std::int32_t>(i), kFlagOutOfTolerance});
    }
  }
  return out;
}

}  // namespace

oneArrayInt SpreadOutliers(double tolerance, const onearray& values) {
  // Readings carry a fixed number of decimals and tolerances are whole
  // seconds or millimetres, so a spread exactly equal to the tolerance is
  // common; after the unit conversions such a spread comes out a few units
  // in the last place above or below it, and it must pass. The slack stays
  // far below the finest reading step of every quantity checked.
  double largest = 1;
  for (double x : values) {
    if (std::isfinite(x)) {
      largest = std::max(largest, std::fabs(x));
    }
  }
  const double slack = 1e-9 * largest;
  oneArrayInt out;
  for (const std::string& index : OutliersFromMedian(std::fabs(tolerance) + slack, values)) {
    out.push_back(StrToIntX(index));
  }
  return out;
}

std::vector<SpreadFailure> SpreadFailures(double tolerance, const std::vector<ValueGroup>& groups) {
  std::vector<SpreadFailure> out;
  for (const ValueGroup& group : groups) {
    const oneArrayInt failing = SpreadOutliers(tolerance, group.values);
    if (failing.empty()) {
      continue;
    }
    const double median = Median(group.values);
    for (std::int32_t i : failing) {
      out.push_back({group.where[i], group.shown[i], group.values[i] - median});
    }
  }
  return out;
}

TsvydataLocations FailingLocations(double tolerance, const std::vector<ValueGroup>& groups) {
  TsvydataLocations out;
  for (const ValueGroup& group : groups) {
    for (std::int32_t i : SpreadOutliers(tolerance, group.values)) {
      out.push_back(group.where[i]);
    }
  }
  return out;
}

std::vector<ValueGroup> TwoCGroups(const TDirsvydatas& sets) {
  const auto twoC = [](const Tdirsvyvalue& v) { return TwoC(v.hzLeft, v.hzRight); };
  return PointGroups(
      sets, [](const TDirSvy1Set&, std::size_t) { return true; }, twoC, twoC);
}

std::vector<ValueGroup> ReducedDirectionGroups(const TDirsvydatas& sets) {
  // Every set is reduced to the initial direction of the first set, even a
  // set whose opening reading of it was flagged and left out (its closing
  // reading then serves); reduced to its own first point instead, such a set
  // would put every other target of it out of tolerance. A set without the
  // initial direction falls back to its first value, which is then its
  // reference and takes no part.
  const std::int32_t initial = sets.empty() || sets[0].empty() ? -1 : sets[0][0].pntIndex;
  TDirsvydatas reduced = sets;
  ReduceDirections(reduced, initial);
  const auto hasInitial = [initial](const TDirSvy1Set& set) {
    return std::any_of(set.begin(), set.end(),
                       [initial](const Tdirsvyvalue& v) { return v.pntIndex == initial; });
  };
  std::vector<ValueGroup> groups = PointGroups(
      reduced, [&](const TDirSvy1Set& set, std::size_t i) { return i >= 1 || hasInitial(set); },
      [](const Tdirsvyvalue& v) { return DmsToRad(v.direction); },
      [](const Tdirsvyvalue& v) { return v.direction; });
  if (!groups.empty()) {
    groups.erase(groups.begin());  // the initial direction, 0 by construction
  }
  // Compare along the shorter arc from the point's first value, so that
  // 359°59′59″ and 0°00′01″ lie two seconds apart.
  for (ValueGroup& group : groups) {
    if (group.values.empty()) {
      continue;
    }
    const double ref = group.values.front();
    for (double& x : group.values) {
      x = AngleDifference(x, ref);
    }
  }
  return groups;
}

std::vector<ValueGroup> IndexErrorGroups(const TZsvydatas& zeniths) {
  const auto index = [](const TZsvyvalue& v) { return IndexError(v.left, v.right); };
  return TargetGroups(zeniths, index, index);
}

std::vector<ValueGroup> ZenithGroups(const TZsvydatas& zeniths) {
  return TargetGroups(
      zeniths, [](const TZsvyvalue& v) { return DmsToRad(v.mean); },
      [](const TZsvyvalue& v) { return v.mean; });
}

std::vector<ValueGroup> DistanceGroups(const TZsvydatas& distances) {
  const auto mean = [](const TZsvyvalue& v) { return v.mean; };
  return TargetGroups(distances, mean, mean);
}

}  // namespace qzv
