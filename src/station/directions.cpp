#include "station/directions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "dms_math.h"
#include "foundation/angle.h"
#include "spread.h"
#include "target_groups.h"

namespace qzv {

namespace {

// Horizontal distance of pntIndex in the table, or 0.
double TableDistance(const HorizDistTable& table, std::int32_t pntIndex) {
  for (const TIntFloat2& e : table) {
    if (e.i1 == pntIndex && e.f1 > 0) {
      return e.f1;
    }
  }
  return 0;
}

}  // namespace

double TwoC(double leftDms, double rightDms) {
  const double a = DmsToRad(leftDms);
  const double b = NormalizeAngle(DmsToRad(rightDms) + kPi);
  double d = NormalizeAngle(a - b);
  if (d > kPi) {
    d -= kTwoPi;
  }
  return d * kSecondsPerRadian;
}

double MeanDirection(double leftDms, double rightDms) {
  return RadToDms(ShorterArcMean(DmsToRad(leftDms), DmsToRad(rightDms + 180)));
}

double DirectionDifference(double aDms, double bDms) {
  return RadToDms(NormalizeAngle(DmsToRad(aDms) - DmsToRad(bDms)));
}

TDirSvy1Set SetDirections(int setIndex, bool inclusive, const TstnSurveydata& data,
                          const HorizDistTable& horizDists) {
  TDirSvy1Set out;
  if (setIndex < 0 || setIndex >= static_cast<int>(data.size()) ||
      !FlagSelected(data[setIndex].setFlag, inclusive)) {
    return out;
  }
  const auto& points = data[setIndex].points;
  for (std::size_t p = 0; p < points.size(); ++p) {
    const TgeneralSurvey& t = points[p];
    const int n = t.ValueCount();
    if (t.dirCount == 0 || !FlagSelected(t.dirFlag, inclusive) || static_cast<int>(t.values.size()) <= n) {
      continue;
    }
    Tdirsvyvalue v;
    v.pntIndex = t.pntIndex;
    v.setIndex = setIndex;
    v.position = static_cast<std::int32_t>(p);
    v.hzLeft = t.values[0];
    v.hzRight = t.values[n];
    const double hd = t.prismOffset != 0 ? TableDistance(horizDists, t.pntIndex) : 0;
    if (hd > 0) {
      const double e = t.prismOffset / 1000 / hd;
      v.hzLeft = AddAngleToDms(v.hzLeft, e);
      v.hzRight = AddAngleToDms(v.hzRight, e);
    }
    out.push_back(v);
  }
  return out;
}

TDirsvydatas StationDirections(bool inclusive, const HorizDistTable& horizDists, const TstnSurveydata& data) {
  TDirsvydatas out;
  for (std::size_t s = 0; s < data.size(); ++s) {
    TDirSvy1Set set = SetDirections(static_cast<int>(s), inclusive, data, horizDists);
    if (set.size() >= 2) {
      out.push_back(std::move(set));
    }
  }
  return out;
}

void ReduceSetDirections(TDirSvy1Set& set, std::int32_t initialPoint) {
  if (set.empty()) {
    return;
  }
  const std::int32_t p = initialPoint == -1 ? set[0].pntIndex : initialPoint;
  const auto is = [p](const Tdirsvyvalue& v) { return v.pntIndex == p; };
  const auto firstIt = std::find_if(set.begin(), set.end(), is);
  const std::size_t first = firstIt == set.end() ? 0 : static_cast<std::size_t>(firstIt - set.begin());
  std::size_t last = first;
  for (std::size_t i = first + 1; i < set.size(); ++i) {
    if (is(set[i])) {
      last = i;
    }
  }
  double m0 = MeanDirection(set[first].hzLeft, set[first].hzRight);
  if (last != first) {
    const double m1 = MeanDirection(set[last].hzLeft, set[last].hzRight);
    m0 = RadToDms(ShorterArcMean(DmsToRad(m0), DmsToRad(m1)));
  }
  for (std::size_t i = 0; i < set.size(); ++i) {
    set[i].direction =
        i == first || i == last ? 0.0 : DirectionDifference(MeanDirection(set[i].hzLeft, set[i].hzRight), m0);
  }
}

void ReduceDirections(TDirsvydatas& sets, std::int32_t initialPoint) {
  for (TDirSvy1Set& set : sets) {
    ReduceSetDirections(set, initialPoint);
  }
}

std::int32_t MostFrequentPoint(const TDirsvydatas& sets) {
  std::vector<std::int32_t> points;  // in order of first appearance: the first of equal counts wins
  std::vector<int> counts;
  std::unordered_map<std::int32_t, std::size_t> indexOf;
  for (const TDirSvy1Set& set : sets) {
    for (const Tdirsvyvalue& v : set) {
      const auto [it, added] = indexOf.emplace(v.pntIndex, points.size());
      if (added) {
        points.push_back(v.pntIndex);
        counts.push_back(1);
      } else {
        ++counts[it->second];
      }
    }
  }
  if (points.size() < 2) {
    return -1;
  }
  return points[std::max_element(counts.begin(), counts.end()) - counts.begin()];
}

oneArrayInt Check2CInSet(double tolerance, const TDirSvy1Set& set) {
  onearray twoC;
  for (const Tdirsvyvalue& v : set) {
    twoC.push_back(TwoC(v.hzLeft, v.hzRight));
  }
  return SpreadOutliers(tolerance, twoC);
}

namespace {

// Face-left zenith distance (d.ms) of a record, or nothing.
std::optional<double> RecordZenith(const TgeneralSurvey& t) {
  const std::size_t at = t.dirCount;
  if (t.zenCount == 0 || at >= t.values.size() || t.values[at] <= 0) {
    return std::nullopt;
  }
  return t.values[at];
}

std::optional<double> PointingZenith(const Tdirsvyvalue& v, const TstnSurveydata& data) {
  const auto set = static_cast<std::size_t>(v.setIndex);
  const auto pos = static_cast<std::size_t>(v.position);
  if (set < data.size() && pos < data[set].points.size()) {
    if (auto z = RecordZenith(data[set].points[pos])) {
      return z;
    }
  }
  for (const Tgeneral1Set& s : data) {
    for (const TgeneralSurvey& t : s.points) {
      if (t.pntIndex == v.pntIndex) {
        if (auto z = RecordZenith(t)) {
          return z;
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<bool> SteepSights(const TDirSvy1Set& set, const TstnSurveydata& data, double steepDeg) {
  std::vector<bool> steep(set.size(), false);
  if (steepDeg <= 0) {
    return steep;
  }
  const double limit = steepDeg * kPi / 180;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (const auto z = PointingZenith(set[i], data)) {
      // A reading beyond 180° is a face-right one: mirror it.
      double zen = NormalizeAngle(DmsToRad(*z));
      if (zen > kPi) {
        zen = kTwoPi - zen;
      }
      // Zenith distances are read to fractions of a second: a sight exactly
      // at the limit is level.
      steep[i] = std::fabs(kPi / 2 - zen) > limit + 1e-9;
    }
  }
  return steep;
}

oneArrayInt Check2CInSetLevel(double tolerance, const TDirSvy1Set& set, const std::vector<bool>& steep) {
  onearray twoC;
  oneArrayInt index;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (i < steep.size() && steep[i]) {
      continue;
    }
    twoC.push_back(TwoC(set[i].hzLeft, set[i].hzRight));
    index.push_back(static_cast<int>(i));
  }
  oneArrayInt out;
  for (int k : SpreadOutliers(tolerance, twoC)) {
    out.push_back(index[static_cast<std::size_t>(k)]);
  }
  return out;
}

TsvydataLocations Check2CBetweenSets(double tolerance, const TDirsvydatas& sets) {
  return FailingLocations(tolerance, TwoCGroups(sets));
}

TsvydataLocations CheckDirectionsBetweenSets(double tolerance, const TDirsvydatas& sets) {
  return FailingLocations(tolerance / kSecondsPerRadian, ReducedDirectionGroups(sets));
}

TsvydataLocations DirLocationsToStation(const TsvydataLocations& locations, const TDirsvydatas& sets) {
  return LocationsToStation(locations, sets);
}

TIntFloat2s StationMeanDirections(const TDirsvydatas& sets) {
  TIntFloat2s table;
  const std::int32_t z = MostFrequentPoint(sets);
  if (z < 0) {
    return table;
  }
  TDirsvydatas reduced = sets;
  ReduceDirections(reduced, z);
  std::unordered_map<std::int32_t, std::size_t> entryOf;
  for (const TDirSvy1Set& set : reduced) {
    if (std::none_of(set.begin(), set.end(), [z](const Tdirsvyvalue& v) { return v.pntIndex == z; })) {
      continue;
    }
    for (const Tdirsvyvalue& v : set) {
      const double d = DmsToRad(v.direction);
      const auto [at, added] = entryOf.emplace(v.pntIndex, table.size());
      if (added) {
        table.push_back({v.pntIndex, 0, 0.0, d});
      }
      TIntFloat2& e = table[at->second];
      ++e.i2;
      e.f1 += std::asin(std::sin(d - e.f2));
    }
  }
  for (TIntFloat2& e : table) {
    e.f1 = RadToDms(NormalizeAngle(e.f2 + e.f1 / e.i2));
  }
  return table;
}

double HalfSetClosingError(double openingDms, double closingDms) {
  return AngleDifference(DmsToRad(closingDms), DmsToRad(openingDms)) * kSecondsPerRadian;
}

bool SetIsClosed(bool checkClosing, int closeAbove, int taskTargets) {
  return checkClosing && closeAbove != 0 && taskTargets > closeAbove;
}

}  // namespace qzv
