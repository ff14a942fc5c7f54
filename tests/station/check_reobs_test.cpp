// The path from a station with planted outliers through the check and the
// flags to the re-observation tasks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/angle.h"
#include "planted_station.h"
#include "station/checks.h"
#include "station/reobs.h"

namespace qzv {
namespace {

using testing::kNames;
using testing::PlantedStation;

TEST(CheckToReobs, FindingsOfPlantedOutliers) {
  const TsurveyLimits limits = ApplyGradeDefaults({}, 2);
  const StationCheck check = CheckStation(PlantedStation(), limits, false);
  struct Expected {
    CheckQuantity q;
    int set;
    int position;
    std::int32_t pnt;
    double deviation;
    double limit;
  };
  const Expected expected[] = {
      {CheckQuantity::direction, 2, 2, 3, 15, 9},
      {CheckQuantity::indexError, 0, 1, 2, 20, 7},
      {CheckQuantity::zenith, 1, 2, 3, 10, 7},
      {CheckQuantity::distance, 1, 3, 4, 5, 3},
  };
  ASSERT_EQ(check.findings.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(CheckQuantityName(expected[i].q));
    const CheckFinding& f = check.findings[i];
    EXPECT_EQ(f.quantity, expected[i].q);
    EXPECT_EQ(f.setIndex, expected[i].set);
    EXPECT_EQ(f.position, expected[i].position);
    EXPECT_EQ(f.pntIndex, expected[i].pnt);
    EXPECT_NEAR(f.deviation, expected[i].deviation, 0.01);
    EXPECT_EQ(f.limit, expected[i].limit);
  }
  EXPECT_NEAR(check.findings[1].value, 20.0, 0.01);  // the index error itself, seconds
}

TEST(CheckToReobs, FlagsThenCleanRecheck) {
  TstnSurveydata data = PlantedStation();
  const TsurveyLimits limits = ApplyGradeDefaults({}, 2);
  const StationCheck check = CheckStation(data, limits, false);
  ApplyStationCheck(data, check);
  EXPECT_EQ(data[2].points[2].dirFlag, kFlagOutOfTolerance);
  EXPECT_EQ(data[0].points[1].zenFlag, kFlagOutOfTolerance);
  EXPECT_EQ(data[1].points[2].zenFlag, kFlagOutOfTolerance);
  EXPECT_EQ(data[1].points[3].distFlag, kFlagOutOfTolerance);
  int flagged = 0;
  for (const auto& set : data) {
    for (const auto& t : set.points) {
      flagged += (t.dirFlag != 0) + (t.zenFlag != 0) + (t.distFlag != 0);
    }
  }
  EXPECT_EQ(flagged, 4);
  // Normal selection leaves the flagged values out; the rest agree.
  EXPECT_TRUE(CheckStation(data, limits, false).passed());
  // Inclusive selection still sees them.
  EXPECT_EQ(CheckStation(data, limits, true).findings.size(), 4u);
}

TEST(CheckToReobs, TasksMergeZenithIntoDirectionSet) {
  const TstnSurveydata data = PlantedStation();
  const StationCheck check = CheckStation(data, ApplyGradeDefaults({}, 2), false);
  const twoarrayInt dirRows = DirReobsRows(check.twoC, check.dirDiff, check.directions);
  EXPECT_EQ(dirRows, (twoarrayInt{{1, 3}}));
  const twoarrayInt zdRows =
      ZenDistReobsRows(check.distance, check.vertical, check.indexError, check.distances, check.zeniths);
  EXPECT_EQ(zdRows, (twoarrayInt{{2, 1, 1}, {3, 1, 1}, {4, 1, 1}}));

  TarrList dirTasks;
  EXPECT_EQ(DirReobsTasks(dirTasks, kNames, true, data, dirRows), 1);
  EXPECT_EQ(dirTasks[0], (StringList{"2,0,0", "A,100,1.6000,P1", "C,100,1.8000,P3"}));
  TarrList zdTasks;
  EXPECT_EQ(ZenDistReobsTasks(zdTasks, kNames, true, data, zdRows), 3);
  EXPECT_EQ(zdTasks[0], (StringList{"0,1,1", "B,011,1.7000,P2"}));

  const TarrList merged = MergeReobsTasks(zdTasks, dirTasks);
  ASSERT_EQ(merged.size(), 3u);
  EXPECT_EQ(merged[0], (StringList{"2,1,1", "A,100,1.6000,P1", "C,111,1.8000,P3"}));
  EXPECT_EQ(merged[1], zdTasks[0]);
  EXPECT_EQ(merged[2], zdTasks[2]);
  EXPECT_EQ(DirTasksMessage(1), "创建了1个测回的方向观测任务到任务列表.");
  EXPECT_EQ(ZenDistTasksMessage(3), "创建了3个测回的天顶距、斜距测量任务到任务列表.");
  EXPECT_EQ(DirTasksMessage(0), "");
}

}  // namespace
}  // namespace qzv
