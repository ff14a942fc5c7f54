// The checks some standards add to the grade rows: face left against face
// right distance of one pointing, and the steep-sight rule for 2C. Both are
// off unless a limit switches them on, so stations checked with the grade
// rows give the findings they always gave.

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/angle.h"
#include "station/checks.h"
#include "station/directions.h"
#include "station/reobs.h"
#include "station/station_file.h"
#include "station_builders.h"

namespace qzv {
namespace {

using testing::Set;
using testing::Shift;
using testing::Target;

// Three targets in sets of one station: A(1) and C(3) level, B(2) with the
// given face-left zenith distance; B's 2C per set as given, A and C +2″.
TstnSurveydata SightsStation(double zenithB, std::initializer_list<double> twoCOfB) {
  TstnSurveydata data;
  int s = 0;
  for (double c : twoCOfB) {
    const double base = 30.0 * s++;
    // The mean direction stays put whatever the 2C.
    const auto target = [&](int p, double hz, double twoC, double z) {
      const double mean = Shift(hz, base * 3600);
      return Target(p, Shift(mean, twoC / 2), Shift(mean, 180 * 3600 - twoC / 2), z,
                    RadToDms(kTwoPi - DmsToRad(z)), {100.0}, {100.0});
    };
    data.push_back(Set({target(1, 0.1, 2, 90.0), target(2, 60.1, c, zenithB), target(3, 120.1, 2, 90.0)}));
  }
  return data;
}

// --------------------------------------------------------------- steep sights

TEST(SteepSights, ByVerticalAngleAtJustUnderAndJustOverTheLimit) {
  struct Case {
    const char* name;
    double zenith;  // face left, d.ms
    int steepDeg;
    bool steep;
  };
  const Case cases[] = {
      {"level", 90.0, 3, false},
      {"3° up exactly", 87.0, 3, false},
      {"one second under 3° up", 87.00001, 3, false},
      {"one second over 3° up", 86.5959, 3, true},
      {"one second over 3° down", 93.0001, 3, true},
      {"3° down exactly", 93.0, 3, false},
      {"rule off", 80.0, 0, false},
      {"steep against a wider limit", 86.0, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TstnSurveydata data = SightsStation(c.zenith, {2});
    const TDirSvy1Set set = SetDirections(0, false, data);
    const std::vector<bool> steep = SteepSights(set, data, c.steepDeg);
    ASSERT_EQ(steep.size(), 3u);
    EXPECT_FALSE(steep[0]);
    EXPECT_EQ(steep[1], c.steep);
    EXPECT_FALSE(steep[2]);
  }
}

TEST(SteepSights, ADirectionWithoutZenithTakesThePointsZenithFromAnotherSet) {
  TstnSurveydata data = SightsStation(80.0, {2, 2});
  // Set 2 reads B's direction only.
  TgeneralSurvey& b = data[1].points[1];
  b = testing::DirectionTarget(2, b.values[0], b.values[3]);
  const TDirSvy1Set set = SetDirections(1, false, data);
  EXPECT_EQ(SteepSights(set, data, 3), (std::vector<bool>{false, true, false}));
  // A point never read in zenith counts as level.
  TstnSurveydata flat;
  flat.push_back(testing::DirectionSet({{1, 0.0}, {2, 60.0}}));
  EXPECT_EQ(SteepSights(SetDirections(0, false, flat), flat, 3), (std::vector<bool>{false, false}));
}

TEST(SteepSights, AreLeftOutOfTheSpreadWithinTheirSet) {
  // B's 2C +20″ against +2″ of A and C: 18″ over a limit of 9″.
  struct Case {
    const char* name;
    double zenith;
    int steepDeg;
    std::vector<std::int32_t> failing;
  };
  const Case cases[] = {
      {"flat sight, rule on", 90.0, 3, {1}},
      {"steep sight, rule off", 80.0, 0, {1}},
      {"steep sight, rule on", 80.0, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TstnSurveydata data = SightsStation(c.zenith, {20});
    const TDirSvy1Set set = SetDirections(0, false, data);
    EXPECT_EQ(Check2CInSetLevel(9, set, SteepSights(set, data, c.steepDeg)), c.failing);
  }
}

TEST(SteepSights, AreComparedBetweenSetsWithTheLimitWithinASet) {
  // B steep (80°); its 2C in two sets differ by `apart` tenths of a second;
  // max2CInSet 9″, the check across all targets generous (50″).
  struct Case {
    const char* name;
    int apartTenths;
    std::uint8_t check2CInSet;
    std::uint8_t steepDeg;
    std::size_t findings;
  };
  const Case cases[] = {
      {"at the limit", 90, 1, 3, 0},
      {"just under", 89, 1, 3, 0},
      {"just over", 91, 1, 3, 2},
      {"rule off", 200, 1, 0, 0},
      {"no check within sets", 200, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TsurveyLimits limits = ApplyGradeDefaults({}, 1);
    limits.check2CInSet = c.check2CInSet;
    limits.max2CBetweenSets = 50;
    const ExtraLimits extra{0, c.steepDeg};
    const TstnSurveydata data = SightsStation(80.0, {2.0, 2.0 + c.apartTenths / 10.0});
    const StationCheck check = CheckStation(data, limits, false, extra);
    EXPECT_EQ(check.findings.size(), c.findings);
    EXPECT_EQ(check.steepTwoC.size(), c.findings);
    for (const CheckFinding& f : check.findings) {
      EXPECT_EQ(f.quantity, CheckQuantity::steepTwoC);
      EXPECT_EQ(f.pntIndex, 2);
      EXPECT_EQ(f.limit, 9);
    }
  }
}

TEST(SteepSights, FailingSteepSightIsFlaggedAndObservedAgain) {
  TsurveyLimits limits = ApplyGradeDefaults({}, 1);
  limits.check2CInSet = 1;
  limits.max2CBetweenSets = 50;
  TstnSurveydata data = SightsStation(80.0, {2, 2, 30});
  const StationCheck check = CheckStation(data, limits, false, {0, 3});
  ASSERT_EQ(check.steepTwoC.size(), 1u);
  ApplyStationCheck(data, check);
  EXPECT_EQ(data[2].points[1].dirFlag, kFlagOutOfTolerance);
  EXPECT_EQ(data[0].points[1].dirFlag, kFlagNormal);
  const TarrList tasks = StationReobsTasks({"S", "A", "B", "C"}, data, check);
  ASSERT_EQ(tasks.size(), 1u);
  // Two of three values of the set: more than a third, so the whole set.
  EXPECT_EQ(tasks[0][0], "3,0,0");
}

// ------------------------------------------------------------ face distances

TEST(FaceDistances, AtJustUnderAndJustOverTheLimit) {
  struct Case {
    const char* name;
    double right;  // m, face left 100.0000
    std::uint8_t limit;
    bool fails;
  };
  const Case cases[] = {
      {"at the limit", 100.0010, 1, false},   {"just under", 100.0009, 1, false},
      {"just over", 100.0011, 1, true},       {"face right shorter", 99.9989, 1, true},
      {"1.5 mm", 100.0015, 1, true},          {"1.5 mm, check off", 100.0015, 0, false},
      {"face right not read", 0.0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TstnSurveydata data = SightsStation(90.0, {2, 2});
    data[1].points[2].values[5] = c.right;  // C in set 2: face-right reading
    const StationCheck check = CheckStation(data, ApplyGradeDefaults({}, 1), false, {c.limit, 0});
    // The distance check across sets (3 mm) never fails here.
    EXPECT_TRUE(check.distance.empty());
    ASSERT_EQ(check.findings.size(), c.fails ? 1u : 0u);
    if (c.fails) {
      const CheckFinding& f = check.findings[0];
      EXPECT_EQ(f.quantity, CheckQuantity::faceDistance);
      EXPECT_EQ(f.setIndex, 1);
      EXPECT_EQ(f.position, 2);
      EXPECT_EQ(f.pntIndex, 3);
      EXPECT_NEAR(f.value, (100.0 - c.right) * 1000, 1e-6);
      EXPECT_EQ(f.limit, 1);
    }
  }
}

TEST(FaceDistances, FailingPointingIsFlaggedAndObservedAgain) {
  TstnSurveydata data = SightsStation(90.0, {2, 2});
  data[1].points[2].values[5] = 100.0015;
  const StationCheck check = CheckStation(data, ApplyGradeDefaults({}, 1), false, {1, 0});
  ApplyStationCheck(data, check);
  EXPECT_EQ(data[1].points[2].distFlag, kFlagOutOfTolerance);
  EXPECT_EQ(data[0].points[2].distFlag, kFlagNormal);
  const TarrList tasks = StationReobsTasks({"S", "A", "B", "C"}, data, check);
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0], (StringList{"0,1,1", "C,011,1.5000,1"}));
}

TEST(FaceDistances, AValueFailingBothDistanceChecksIsObservedAgainOnce) {
  TstnSurveydata data = SightsStation(90.0, {2, 2});
  data[1].points[2].values[2] = 100.0100;  // 10 mm long on face left only
  const StationCheck check = CheckStation(data, ApplyGradeDefaults({}, 1), false, {1, 0});
  EXPECT_EQ(check.distance.size(), 2u);  // both sets lie 5 mm from the median
  EXPECT_EQ(check.faceDistance.size(), 1u);
  EXPECT_EQ(ReobsDistances(check).size(), 2u);
  // C failed twice (once in each set), not three times.
  EXPECT_EQ(StationReobsTasks({"S", "A", "B", "C"}, data, check).size(), 2u);
}

// ------------------------------------------------- stored stations, grade rows

TEST(GradeRows, StoredStationsGiveTheFindingsTheyAlwaysGave) {
  struct Case {
    const char* file;
    int grade;
    std::size_t findings;
  };
  // Counts of the checks as they stood before the checks beyond the 16
  // bytes existed.
  const Case cases[] = {
      {"data/KZ07.txt", 2, 0},          {"data/KZ07.txt", 0, 0},          {"data/KZ07_outliers.txt", 2, 3},
      {"data/KZ07_outliers.txt", 1, 3}, {"data/KZ07_outliers.txt", 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " grade " + std::to_string(c.grade));
    const auto read = LoadStationFile(c.file, false);
    ASSERT_TRUE(read.ok()) << read.error;
    TsurveyLimits limits = ApplyGradeDefaults({}, c.grade);
    limits.check2CInSet = 1;
    const StationCheck check = CheckStation(read.value.data, limits, false);
    EXPECT_EQ(check.findings.size(), c.findings);
    EXPECT_TRUE(check.steepTwoC.empty());
    EXPECT_TRUE(check.faceDistance.empty());
  }
}

}  // namespace
}  // namespace qzv
