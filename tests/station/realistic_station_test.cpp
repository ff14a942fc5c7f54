// The realistic station data/KZ07.txt (4 sets x 6 targets, closing on the
// start direction, two distance readings per face, an eccentric target, a
// target without distance next to the start direction) against the values
// worked out independently by data/realistic_station.py.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "foundation/angle.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/directions.h"
#include "station/distances.h"
#include "station/results.h"
#include "station/station_file.h"
#include "station/zeniths.h"

namespace qzv {
namespace {

constexpr const char* kFixture = "data/KZ07.txt";
constexpr const char* kExpected = "data/KZ07_expected.csv";

// d.ms against arc seconds, along the shorter arc, in seconds.
double SecondsOff(double dms, double seconds) {
  return AngleDifference(DmsToRad(dms), seconds / kSecondsPerRadian) * kSecondsPerRadian;
}

struct Row {
  int set = 0;
  int position = 0;
  int point = 0;
  StringList f;
  double at(int i) const { return StrToFloatX(f[i]); }
  bool has(int i) const { return !f[i].empty(); }
};

std::vector<Row> ExpectedRows(const char* kind) {
  std::vector<Row> rows;
  const StringList lines = LoadListIfExists(kExpected);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    StringList f = SplitText(lines[i], ",", 12);
    if (f[0] == kind) {
      rows.push_back({StrToIntX(f[1]), StrToIntX(f[2]), StrToIntX(f[3]), f});
    }
  }
  return rows;
}

class RealisticStation : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto read = LoadStationFile(kFixture, false);
    ASSERT_TRUE(read.ok()) << read.error;
    station_ = read.value;
    ASSERT_EQ(station_.names.size(), 7u);
    ASSERT_EQ(station_.data.size(), 4u);
  }
  StationContent station_;
};

TEST_F(RealisticStation, PerPointingValues) {
  const std::vector<Row> rows = ExpectedRows("V");
  ASSERT_EQ(rows.size(), 28u);
  const Tzdsvydatas zd = StationZD(false, station_.data);
  for (const Row& r : rows) {
    SCOPED_TRACE("set " + std::to_string(r.set) + " position " + std::to_string(r.position));
    const TgeneralSurvey& t = station_.data[r.set].points[r.position];
    ASSERT_EQ(t.pntIndex, r.point);
    const TobsValue dir = ObservationValue(r.set, r.position, kKindDirection, false, true, station_.data);
    EXPECT_NEAR(TwoC(dir.left, dir.right), r.at(4), 0.005);
    EXPECT_NEAR(SecondsOff(dir.mean, r.at(5)), 0.0, 0.005);
    TDirSvy1Set set = SetDirections(r.set, false, station_.data);
    ReduceSetDirections(set, -1);
    EXPECT_NEAR(SecondsOff(set[r.position].direction, r.at(6)), 0.0, 0.005);
    const TobsValue zen = ObservationValue(r.set, r.position, kKindZenith, false, true, station_.data);
    EXPECT_NEAR(IndexError(zen.left, zen.right), r.at(7), 0.005);
    EXPECT_NEAR(SecondsOff(zen.mean, r.at(8)), 0.0, 0.005);
    const TobsValue slope = ObservationValue(r.set, r.position, kKindDistance, true, true, station_.data);
    if (!r.has(9)) {
      EXPECT_EQ(slope.mean, -1);
      continue;
    }
    EXPECT_NEAR(slope.mean, r.at(9), 1e-6);
    bool found = false;
    for (const TZDvalue& v : zd[r.point - 1]) {
      if (v.setIndex == r.set && v.position == r.position) {
        EXPECT_NEAR(v.horizDist, r.at(10), 1e-6);
        EXPECT_NEAR(v.heightDiff, r.at(11), 1e-6);
        found = true;
      }
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(RealisticStation, StationMeans) {
  const std::vector<Row> rows = ExpectedRows("R");
  ASSERT_EQ(rows.size(), 6u);
  const StationMeans means = ComputeStationMeans(station_.data);
  for (const Row& r : rows) {
    SCOPED_TRACE(station_.names[r.point]);
    const TIntFloat2* dir = FindMeanEntry(means.directions, r.point);
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->i2, r.point == 1 ? 8 : 4);
    EXPECT_NEAR(SecondsOff(dir->f1, r.at(5)), 0.0, 0.005);
    const TIntFloat2* zen = FindMeanEntry(means.zeniths, r.point);
    ASSERT_NE(zen, nullptr);
    EXPECT_NEAR(SecondsOff(zen->f1, r.at(8)), 0.0, 0.005);
    const TIntFloat2* dist = FindMeanEntry(means.distances, r.point);
    const TIntFloat2* zd = FindMeanEntry(means.zd, r.point);
    if (!r.has(9)) {
      EXPECT_EQ(dist, nullptr);
      EXPECT_EQ(zd, nullptr);
      continue;
    }
    ASSERT_NE(dist, nullptr);
    ASSERT_NE(zd, nullptr);
    EXPECT_NEAR(dist->f1, r.at(9), 1e-6);
    EXPECT_NEAR(zd->f1, r.at(10), 1e-6);
    EXPECT_NEAR(zd->f2, r.at(11), 1e-6);
  }
}

TEST_F(RealisticStation, RewritesTheFileByteForByte) {
  const StringList file = LoadListIfExists(kFixture);
  const StringList written = StationToLines(station_.names, ReadStationHeader(file), station_.data);
  // Up to the results section, whose means the script rounds its own way at
  // exact ties of the last digit (compared numerically above).
  const auto at = std::find(file.begin(), file.end(), "@KZ07");
  ASSERT_NE(at, file.end());
  const std::size_t results = static_cast<std::size_t>(at - file.begin());
  ASSERT_EQ(written.size(), file.size());
  EXPECT_EQ(StringList(written.begin(), written.begin() + results), StringList(file.begin(), at));
  // And a written file reads back to the same text.
  const auto again = LinesToStation(written, false);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(StationToLines(again.value.names, ReadStationHeader(written), again.value.data), written);
}

TEST_F(RealisticStation, PassesTheGradeTwoChecksButNotGradeHalf) {
  // Noise of the fixture: 2C spread about 3″, direction spread about 2″.
  EXPECT_TRUE(Check2CBetweenSets(13, StationDirections(false, {}, station_.data)).empty());
  EXPECT_TRUE(CheckDirectionsBetweenSets(9, StationDirections(false, {}, station_.data)).empty());
  EXPECT_TRUE(CheckIndexErrors(7, StationZeniths(false, station_.data)).empty());
  EXPECT_TRUE(CheckDistances(3, StationDistances(false, station_.data)).empty());
  EXPECT_FALSE(Check2CBetweenSets(1, StationDirections(false, {}, station_.data)).empty());
}

}  // namespace
}  // namespace qzv
