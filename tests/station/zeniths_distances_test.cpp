// Zenith distance and distance groups, their checks and the station means.

#include <gtest/gtest.h>

#include "foundation/angle.h"
#include "station/distances.h"
#include "station/zeniths.h"
#include "station_builders.h"

namespace qzv {
namespace {

using testing::Set;
using testing::Target;

// A target at 90° zenith distance with one distance reading per face.
TgeneralSurvey Dist(std::int32_t pnt, double left, double right) {
  return Target(pnt, 0.0, 180.0, 90.0, 270.0, {left}, {right});
}

TEST(CheckDistances, SpreadRuleInMillimetres) {
  TstnSurveydata data = {Set({Dist(1, 123.4567, 123.4567)}), Set({Dist(1, 123.4571, 123.4571)}),
                         Set({Dist(1, 123.4602, 123.4602)})};
  const TZsvydatas groups = StationDistances(false, data);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].size(), 3u);
  const TsvydataLocations found = CheckDistances(3, groups);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].group, 0);
  EXPECT_EQ(found[0].item, 2);
  EXPECT_EQ(ZenLocationsToStation(found, groups), (TsvydataLocations{{2, 0, kFlagOutOfTolerance}}));
  EXPECT_TRUE(CheckDistances(4, groups).empty());
}

TEST(ObservationValue, DistanceFaces) {
  struct Case {
    const char* name;
    std::vector<double> left, right;
    bool exclude;
    double l, r, mean;
  };
  const Case cases[] = {
      {"both faces", {100.002, 100.004}, {100.006, 100.008}, true, 100.003, 100.007, 100.005},
      {"left all zero", {0, 0}, {100.006, 100.008}, true, -1, 100.007, 100.007},
      {"right zero", {100.002, 100.004}, {0, 0}, true, 100.003, -1, 100.003},
      {"no exclusion averages zeros", {100.0, 0}, {100.0, 100.0}, false, 50.0, 100.0, 75.0},
      {"nothing", {0, 0}, {0, 0}, true, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TstnSurveydata data = {Set({Target(1, 0.0, 180.0, 90.0, 270.0, c.left, c.right)})};
    const TobsValue v = ObservationValue(0, 0, kKindDistance, false, c.exclude, data);
    EXPECT_NEAR(v.left, c.l, 1e-9);
    EXPECT_NEAR(v.right, c.r, 1e-9);
    EXPECT_NEAR(v.mean, c.mean, 1e-9);
  }
}

TEST(ObservationValue, CorrectionsAndExclusion) {
  TstnSurveydata data = {Set({Target(1, 10.0, 190.0, 90.0, 270.0, {100.0}, {0.0})})};
  data[0].points[0].prismConst = -30;
  const TobsValue d = ObservationValue(0, 0, kKindDistance, true, true, data);
  EXPECT_NEAR(d.left, 99.97, 1e-9);
  EXPECT_EQ(d.right, -1);  // a missing face is not corrected into a value
  EXPECT_NEAR(d.mean, 99.97, 1e-9);

  data[0].points[0].prismOffset = 99.97 * 1000 * 10 / kSecondsPerRadian;  // 10″ at this distance
  const TobsValue dir = ObservationValue(0, 0, kKindDirection, true, true, data);
  EXPECT_NEAR(AngleDifference(DmsToRad(dir.mean), DmsToRad(10.0)) * kSecondsPerRadian, 10.0, 1e-4);
  const TobsValue raw = ObservationValue(0, 0, kKindDirection, false, true, data);
  EXPECT_NEAR(AngleDifference(DmsToRad(raw.mean), DmsToRad(10.0)), 0.0, 1e-12);

  const TobsValue zen = ObservationValue(0, 0, kKindZenith, false, true, data);
  EXPECT_NEAR(zen.mean, 90.0, 1e-12);

  data[0].setFlag = kFlagDiscarded;
  EXPECT_EQ(ObservationValue(0, 0, kKindZenith, false, true, data).mean, -1);
  EXPECT_NEAR(ObservationValue(0, 0, kKindZenith, false, false, data).mean, 90.0, 1e-12);
  EXPECT_EQ(ObservationValue(1, 0, kKindZenith, false, false, data).left, -1);
  EXPECT_EQ(ObservationValue(0, 3, kKindZenith, false, false, data).right, -1);
}

TEST(CheckZeniths, IndexErrorsAndVerticalAngles) {
  // Index errors +2″, +3″, +12″; mean zeniths 88°00′00″, 88°00′02″, 88°00′11″.
  TstnSurveydata data = {Set({Target(1, 0, 180, 88.0002, 272.0002)}),
                         Set({Target(1, 0, 180, 88.0005, 272.0001)}),
                         Set({Target(1, 0, 180, 88.0023, 272.0001)})};
  const TZsvydatas groups = StationZeniths(false, data);
  ASSERT_EQ(groups[0].size(), 3u);
  EXPECT_NEAR(IndexError(groups[0][2].left, groups[0][2].right), 12.0, 1e-4);
  EXPECT_EQ(CheckIndexErrors(7, groups), (TsvydataLocations{{0, 2, kFlagOutOfTolerance}}));
  EXPECT_EQ(CheckVerticalAngles(7, groups), (TsvydataLocations{{0, 2, kFlagOutOfTolerance}}));
  EXPECT_TRUE(CheckVerticalAngles(12, groups).empty());
}

TEST(StationGroups, FlaggedValuesLeaveNormalSelection) {
  TstnSurveydata data = {Set({Dist(1, 100.0, 100.0)}), Set({Dist(1, 100.0, 100.0)}),
                         Set({Dist(1, 100.1, 100.1)})};
  data[2].points[0].distFlag = kFlagOutOfTolerance;
  data[1].points[0].zenFlag = kFlagNotAccepted;
  EXPECT_EQ(StationDistances(false, data)[0].size(), 2u);
  EXPECT_EQ(StationDistances(true, data)[0].size(), 3u);
  EXPECT_EQ(StationZeniths(false, data)[0].size(), 2u);
  EXPECT_EQ(StationZD(false, data)[0].size(), 1u);
  EXPECT_TRUE(CheckDistances(3, StationDistances(false, data)).empty());
}

TEST(StationMeans, ZenithDistanceAndReduced) {
  TstnSurveydata data = {Set({Target(1, 0, 180, 89.0000, 271.0000, {200.0}, {200.0}, 1.6)}),
                         Set({Target(1, 0, 180, 89.0010, 270.5950, {200.002}, {200.002}, 1.6)}),
                         Set({Target(2, 0, 180, 90.0, 270.0)})};
  data[0].instHeight = 1.4f;
  const TIntFloat2s zen = StationMeanZeniths(StationZeniths(false, data));
  ASSERT_EQ(zen.size(), 2u);
  EXPECT_EQ(zen[0].i2, 2);
  EXPECT_NEAR(AngleDifference(DmsToRad(zen[0].f1), DmsToRad(89.0005)) * kSecondsPerRadian, 0.0, 1e-4);
  const TIntFloat2s dist = StationMeanDistances(StationDistances(false, data));
  EXPECT_NEAR(dist[0].f1, 200.001, 1e-9);
  EXPECT_NEAR(dist[0].f2, 1.4 - 1.6, 1e-6);
  EXPECT_EQ(dist[1].i1, -1);  // target 2 has no distance
  const TIntFloat2s zd = StationMeanZD(StationZD(false, data));
  const coor_2 a = HorizDistHeightDiff(200.0, 89.0, 1.4f - 1.6f);
  const coor_2 b = HorizDistHeightDiff(200.002, 89.0010, 1.5f - 1.6f);
  EXPECT_EQ(zd[0].i2, 2);
  EXPECT_NEAR(zd[0].f1, (a.x + b.x) / 2, 1e-9);
  EXPECT_NEAR(zd[0].f2, (a.y + b.y) / 2, 1e-6);
}

TEST(StationGroups, NoUsableSets) {
  const TstnSurveydata data = {Set({Dist(1, 100.0, 100.0)}, kFlagDiscarded)};
  ASSERT_EQ(StationDistances(true, data).size(), 1u);
  EXPECT_TRUE(StationDistances(true, data)[0].empty());
  EXPECT_TRUE(CheckDistances(3, StationDistances(true, data)).empty());
  EXPECT_TRUE(CheckIndexErrors(3, StationZeniths(true, data)).empty());
}

}  // namespace
}  // namespace qzv
