// Rows and tasks of re-observation.

#include <gtest/gtest.h>

#include "station/reobs.h"
#include "station_builders.h"

namespace qzv {
namespace {

using testing::DirectionTarget;
using testing::Set;

// A direction set group of the given points.
TDirSvy1Set Group(std::initializer_list<std::int32_t> points) {
  TDirSvy1Set set;
  for (std::int32_t p : points) {
    Tdirsvyvalue v;
    v.pntIndex = p;
    set.push_back(v);
  }
  return set;
}

TsvydataLocations At(std::initializer_list<std::pair<int, int>> where) {
  TsvydataLocations out;
  for (const auto& [g, i] : where) {
    out.push_back({g, i, kFlagOutOfTolerance});
  }
  return out;
}

TEST(DirReobsRows, Cases) {
  struct Case {
    const char* name;
    int sets;
    TsvydataLocations twoC, dir;
    twoarrayInt expected;
  };
  const Case cases[] = {
      {"one target in set 3", 4, {}, At({{2, 3}}), {{1, 4}}},
      {"same target by both checks", 4, At({{2, 3}}), At({{2, 3}}), {{1, 4}}},
      {"two targets of six values: whole set", 4, {}, At({{1, 2}, {1, 4}}), {{1, 2, 3, 4, 5, 1}}},
      {"closing reading fails 2C", 4, At({{0, 5}}), {}, {{1, 2, 3, 4, 5, 1}}},
      {"opening reading fails 2C", 4, At({{3, 0}}), {}, {{1, 2, 3, 4, 5, 1}}},
      {"three of six sets: all sets",
       6,
       {},
       At({{0, 2}, {2, 2}, {4, 2}}),
       twoarrayInt(6, oneArrayInt{1, 2, 3, 4, 5, 1})},
      {"two of six sets", 6, {}, At({{0, 2}, {4, 3}}), {{1, 3}, {1, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TDirsvydatas sets(c.sets, Group({1, 2, 3, 4, 5, 1}));
    EXPECT_EQ(DirReobsRows(c.twoC, c.dir, sets), c.expected);
  }
}

TEST(DirReobsRows, FiveValuesTwoFailingIsWholeSet) {
  const TDirsvydatas sets(4, Group({1, 2, 3, 4, 5}));
  EXPECT_EQ(DirReobsRows({}, At({{0, 2}, {0, 3}}), sets), (twoarrayInt{{1, 2, 3, 4, 5}}));
}

TEST(ZenDistReobsRows, LargestCounterRepeats) {
  TZsvydatas zen(2);
  TZsvydatas dist(1);
  for (int s = 0; s < 3; ++s) {
    TZsvyvalue v;
    v.pntIndex = 7;
    zen[0].push_back(v);
    v.pntIndex = 8;
    zen[1].push_back(v);
    dist[0].push_back(v);
  }
  // Target 7: index error in one set, zenith in two sets → two rows.
  EXPECT_EQ(ZenDistReobsRows({}, At({{0, 0}, {0, 2}}), At({{0, 1}}), dist, zen),
            (twoarrayInt{{7, 1, 1}, {7, 1, 1}}));
  // Distance failures are counted in the distance groups, after the zeniths.
  EXPECT_EQ(ZenDistReobsRows(At({{0, 1}}), {}, At({{0, 1}}), dist, zen), (twoarrayInt{{7, 1, 1}, {8, 1, 1}}));
}

TEST(ReobsTasks, PrismOfLatestSetAndUnknownPoints) {
  TstnSurveydata data = {Set({DirectionTarget(1, 0, 180), DirectionTarget(2, 10, 190)}),
                         Set({DirectionTarget(1, 0, 180)})};
  data[0].points[0].prismName = "old";
  data[1].points[0].prismName = "new";
  data[1].points[0].values.back() = 1.234;
  EXPECT_EQ(LatestPrismOf(1, data).name, "new");
  EXPECT_DOUBLE_EQ(LatestPrismOf(1, data).height, 1.234);
  EXPECT_EQ(LatestPrismOf(3, data).name, "");

  TarrList tasks = {{"old task"}};
  EXPECT_EQ(DirReobsTasks(tasks, {"S", "A", "B", "C"}, false, data, {{1, 3}, {2}}), 1);
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[1], (StringList{"2,0,0", "A,100,1.2340,new", "C,100,0.0000,"}));
  EXPECT_EQ(ZenDistReobsTasks(tasks, {"S", "A", "B", "C"}, true, data, {{2, 1, 1}}), 1);
  EXPECT_EQ(tasks, (TarrList{{"0,1,1", "B,011,1.5000,1"}}));
}

TEST(MergeReobsTasks, SecondTaskOfATargetGoesToALaterSet) {
  const TarrList dir = {{"3,0,0", "A,100,1.5,1", "B,100,1.5,1", "C,100,1.5,1"},
                        {"2,0,0", "A,100,1.5,1", "B,100,1.5,1"}};
  const TarrList zd = {
      {"0,1,1", "B,011,1.5,1"}, {"0,1,1", "B,011,1.5,1"}, {"0,1,1", "B,011,1.5,1"}, {"0,1,1", "D,011,1.5,1"}};
  const TarrList merged = MergeReobsTasks(zd, dir);
  const TarrList expected = {{"3,1,1", "A,100,1.5,1", "B,111,1.5,1", "C,100,1.5,1"},
                             {"2,1,1", "A,100,1.5,1", "B,111,1.5,1"},
                             {"0,1,1", "B,011,1.5,1"},
                             {"0,1,1", "D,011,1.5,1"}};
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(MergeReobsTasks({}, dir), dir);
  EXPECT_EQ(MergeReobsTasks(zd, {}), zd);
}

}  // namespace
}  // namespace qzv
