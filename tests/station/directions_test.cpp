// Per-set direction arrays, reduction to the initial direction, the checks
// across sets and the station mean directions.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/angle.h"
#include "station/directions.h"
#include "station_builders.h"

namespace qzv {
namespace {

using testing::DirectionTarget;
using testing::Set;

double SecondsApart(double aDms, double bDms) {
  return AngleDifference(DmsToRad(aDms), DmsToRad(bDms)) * kSecondsPerRadian;
}

// A direction target observed at face-left direction left (d.ms) with the
// given 2C (seconds).
TgeneralSurvey Dir(std::int32_t pnt, double left, double twoC = 0) {
  const double right = RadToDms(DmsToRad(left) + kPi - twoC / kSecondsPerRadian);
  return DirectionTarget(pnt, left, right);
}

TEST(StationDirections, SelectsSetsAndValues) {
  TstnSurveydata data = {Set({Dir(1, 0.0), Dir(2, 30.0)}), Set({Dir(1, 0.0), Dir(2, 30.0)}, kFlagDiscarded),
                         Set({Dir(1, 0.0), Dir(2, 30.0)}, kFlagOutOfTolerance),
                         Set({Dir(1, 0.0), Dir(2, 30.0)})};
  data[3].points[1].dirFlag = kFlagOutOfTolerance;
  const TDirsvydatas normal = StationDirections(false, {}, data);
  ASSERT_EQ(normal.size(), 1u);  // set 4 keeps one value only
  EXPECT_EQ(normal[0][1].setIndex, 0);
  const TDirsvydatas inclusive = StationDirections(true, {}, data);
  ASSERT_EQ(inclusive.size(), 3u);
  EXPECT_EQ(inclusive[1][0].setIndex, 2);
  EXPECT_EQ(inclusive[2][1].setIndex, 3);
  EXPECT_EQ(inclusive[2][1].position, 1);
}

TEST(StationDirections, EccentricOffsetFromTable) {
  TstnSurveydata data = {Set({Dir(1, 0.0), Dir(2, 30.0)})};
  data[0].points[1].prismOffset = 50;  // mm
  const TDirSvy1Set plain = SetDirections(0, false, data);
  const TDirSvy1Set corrected = SetDirections(0, false, data, {{2, 1, 100.0, 0.0}});
  EXPECT_NEAR(SecondsApart(corrected[1].hzLeft, plain[1].hzLeft), 0.05 / 100 * kSecondsPerRadian, 1e-4);
  EXPECT_NEAR(SecondsApart(corrected[1].hzRight, plain[1].hzRight), 0.05 / 100 * kSecondsPerRadian, 1e-4);
  EXPECT_EQ(corrected[0].hzLeft, plain[0].hzLeft);
}

TEST(ReduceDirections, ClosingAcrossZero) {
  // Opening mean 359°59′58″ and closing mean 0°00′02″ reduce against 0°.
  TDirsvydatas sets =
      StationDirections(false, {}, {Set({Dir(1, 359.5958), Dir(2, 10.0000), Dir(1, 0.0002)})});
  ReduceDirections(sets, -1);
  EXPECT_EQ(sets[0][0].direction, 0.0);
  EXPECT_EQ(sets[0][2].direction, 0.0);
  EXPECT_NEAR(SecondsApart(sets[0][1].direction, 10.0), 0.0, 1e-5);
}

TEST(ReduceDirections, MissingInitialPointUsesFirstValue) {
  TDirsvydatas sets = StationDirections(false, {}, {Set({Dir(2, 20.0), Dir(3, 50.0)})});
  ReduceSetDirections(sets[0], 1);
  EXPECT_EQ(sets[0][0].direction, 0.0);
  EXPECT_NEAR(SecondsApart(sets[0][1].direction, 30.0), 0.0, 1e-5);
}

TEST(MostFrequentPoint, CountsAndTies) {
  const TDirsvydatas sets = StationDirections(
      false, {}, {Set({Dir(1, 0.0), Dir(2, 30.0), Dir(3, 60.0)}), Set({Dir(2, 30.0), Dir(3, 60.0)})});
  EXPECT_EQ(MostFrequentPoint(sets), 2);  // 2 and 3 tie, 2 met first
  EXPECT_EQ(MostFrequentPoint({}), -1);
  TDirSvy1Set one(2);
  one[0].pntIndex = one[1].pntIndex = 4;
  EXPECT_EQ(MostFrequentPoint({one}), -1);
}

TEST(Check2C, SpreadRuleAcrossSets) {
  struct Case {
    const char* name;
    std::vector<double> twoC;
    std::vector<int> flaggedSets;
  };
  const Case cases[] = {
      {"three sets, one far", {3, 5, 20}, {2}},
      {"two sets, both", {1, 15}, {0, 1}},
      {"within tolerance", {1, 14}, {}},
      {"one set only", {40}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TstnSurveydata data;
    for (double v : c.twoC) {
      data.push_back(Set({Dir(1, 0.0), Dir(2, 45.0, v)}));
    }
    const TsvydataLocations found = Check2CBetweenSets(13, StationDirections(false, {}, data));
    std::vector<int> sets;
    for (const auto& l : found) {
      EXPECT_EQ(l.item, 1);
      EXPECT_EQ(l.flag, kFlagOutOfTolerance);
      sets.push_back(l.group);
    }
    EXPECT_EQ(sets, c.flaggedSets);
  }
}

TEST(Check2C, WithinOneSet) {
  const TDirsvydatas sets = StationDirections(
      false, {},
      {Set({Dir(1, 0.0, 2), Dir(2, 45.0, 4), Dir(3, 90.0, 20), Dir(4, 135.0, 3), Dir(1, 0.0, 2)})});
  EXPECT_EQ(Check2CInSet(13, sets[0]), (oneArrayInt{2}));
  EXPECT_TRUE(Check2CInSet(20, sets[0]).empty());
}

TEST(CheckDirections, SpreadRuleOnReducedDirections) {
  struct Case {
    const char* name;
    std::vector<double> target;  // d.ms of point 2 in each set, point 1 at 0
    std::vector<int> flaggedSets;
  };
  const Case cases[] = {
      {"one of three", {45.0000, 45.0004, 45.0013}, {2}},
      {"within", {45.0000, 45.0004, 45.0009}, {}},
      {"across 360 along the shorter arc", {359.5959, 0.0001, 359.5958}, {}},
      {"across 360 with an outlier", {359.5959, 0.0001, 0.0020}, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TstnSurveydata data;
    for (double v : c.target) {
      data.push_back(Set({Dir(1, 0.0), Dir(2, v), Dir(3, 100.0)}));
    }
    const TDirsvydatas sets = StationDirections(false, {}, data);
    const TDirsvydatas before = sets;
    std::vector<int> flagged;
    for (const auto& l : CheckDirectionsBetweenSets(9, sets)) {
      EXPECT_EQ(l.item, 1);
      flagged.push_back(l.group);
    }
    EXPECT_EQ(flagged, c.flaggedSets);
    EXPECT_EQ(sets[0][1].direction, before[0][1].direction);  // the caller's data stay as they were
  }
}

TEST(CheckDirections, SetsWithOrientationChangeCompareReduced) {
  // Four sets with the circle turned 0°, 45°, 90°, 135°; target 3 planted 12″ off in set 2.
  TstnSurveydata data;
  for (int s = 0; s < 4; ++s) {
    const double o = 45.0 * s;
    data.push_back(
        Set({Dir(1, o), Dir(2, o + 30.1520),
             Dir(3, RadToDms(DmsToRad(o + 95.0) + (s == 2 ? 12 : 0) / kSecondsPerRadian)), Dir(1, o)}));
  }
  const TsvydataLocations found = CheckDirectionsBetweenSets(9, StationDirections(false, {}, data));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].group, 2);
  EXPECT_EQ(found[0].item, 2);
  EXPECT_EQ(DirLocationsToStation(found, StationDirections(false, {}, data)),
            (TsvydataLocations{{2, 2, kFlagOutOfTolerance}}));
}

TEST(CheckDirections, SetWithoutItsOpeningReadingReducesOnItsClosing) {
  // Three closed sets with the circle turned 0°, 60°, 120° and targets in
  // tolerance; a re-check after set 2's opening reading of the initial
  // direction was flagged leaves that reading out.
  struct Case {
    std::string name;
    int plantedSet;     // set whose target 3 is put 12″ off, −1 for none
    std::size_t found;  // locations expected
  };
  const Case cases[] = {{"all in tolerance", -1, 0}, {"target 3 off in set 2", 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TstnSurveydata data;
    for (int s = 0; s < 3; ++s) {
      const double o = 60.0 * s;
      const double off = s == c.plantedSet ? 12 / kSecondsPerRadian : 0;
      data.push_back(Set({Dir(1, o), Dir(2, o + 45.0003), Dir(3, RadToDms(DmsToRad(o + 90.0) + off)),
                          Dir(4, o + 120.0001), Dir(1, o + 0.0001)}));
    }
    data[1].points[0].dirFlag = kFlagOutOfTolerance;
    const TDirsvydatas sets = StationDirections(false, {}, data);
    const TsvydataLocations found = DirLocationsToStation(CheckDirectionsBetweenSets(9, sets), sets);
    ASSERT_EQ(found.size(), c.found);
    if (c.found == 1) {
      EXPECT_EQ(found[0], (TsvydataLocation{1, 2, kFlagOutOfTolerance}));
    }
  }
}

TEST(StationMeanDirections, MeansOnTheMostFrequentPoint) {
  TstnSurveydata data = {
      Set({Dir(1, 10.0000), Dir(2, 40.0002), Dir(3, 10.0001), Dir(1, 10.0000)}),
      Set({Dir(1, 100.0000), Dir(2, 130.0004), Dir(3, 99.5959), Dir(1, 100.0000)}),
  };
  const TIntFloat2s table = StationMeanDirections(StationDirections(false, {}, data));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].i1, 1);
  EXPECT_EQ(table[0].i2, 4);  // opening and closing of both sets
  EXPECT_NEAR(table[0].f1, 0.0, 1e-12);
  EXPECT_EQ(table[1].i1, 2);
  EXPECT_NEAR(SecondsApart(table[1].f1, 30.0003), 0.0, 1e-5);
  EXPECT_EQ(table[2].i2, 2);
  EXPECT_NEAR(SecondsApart(table[2].f1, 0.0), 0.0, 1e-5);  // +1″ and −1″ around 0°
  EXPECT_TRUE(StationMeanDirections({}).empty());
}

}  // namespace
}  // namespace qzv
