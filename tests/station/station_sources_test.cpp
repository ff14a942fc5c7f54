// Network text, local points and forward/back rows from station files.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "foundation/angle.h"
#include "foundation/geometry.h"
#include "station/network_shapes.h"
#include "station/station_sources.h"

namespace qzv {
namespace {

namespace fs = std::filesystem;

class SurveyFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("qzv_sources_" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

// Station A observed B at 100.0000 m, +1.2345 m; B observed A at 100.0032 m,
// −1.2331 m and, in a second file, at 99.9990 m, −1.2350 m.
const StringList kStationA = {"@A", "B,0.000000,2,89.500000,2,100.0100,2,100.0000,1.2345,2",
                              "C,45.000000,2,90.000000,2,,,",
                              "D,90.000000,2,90.000000,2,50.0000,2,50.0000,0.5000,2"};

TEST_F(SurveyFolder, ForwardBackDistancesAndHeights) {
  Write("B", "*B\n@B\nA,0.000000,2,90.000000,2,100.0132,2,100.0032,-1.2331,2\n");
  Write("B.1", "*B\n@B\nA,0.000000,2,90.000000,2,100.0090,2,99.9990,-1.2350,2\n");
  Write("C", "*C\n@C\nA,0.000000,2,90.000000,2,20.0000,2,20.0000,0.1,2\n");

  const std::vector<ForwardBackRow> d = ForwardBackRows(kStationA, dir_.string(), true);
  ASSERT_EQ(d.size(), 2u);  // C has no distance here, D observed nothing back
  EXPECT_EQ(d[0].target, "B");
  EXPECT_EQ(d[0].here, "100.0000");
  EXPECT_EQ(d[0].other, "100.0032");
  EXPECT_EQ(d[0].difference, "3.2");
  EXPECT_EQ(d[1].target, "");
  EXPECT_EQ(d[1].here, "");
  EXPECT_EQ(d[1].other, "99.9990");
  EXPECT_EQ(d[1].difference, "-1.0");

  const std::vector<ForwardBackRow> h = ForwardBackRows(kStationA, dir_.string(), false);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].here, "1.2345");
  EXPECT_EQ(h[0].other, "-1.2331");
  EXPECT_EQ(h[0].difference, "-1.4");
  EXPECT_EQ(h[1].difference, "0.5");
}

TEST_F(SurveyFolder, ForwardBackOfNothing) {
  EXPECT_TRUE(ForwardBackRows({}, dir_.string(), true).empty());
  EXPECT_TRUE(ForwardBackRows(kStationA, (dir_ / "missing").string(), true).empty());
}

TEST_F(SurveyFolder, NetworkTextMergesFilesAndNamesAMissingOne) {
  const std::string a1 = Write("A", "*A\n@A\nB,0.000000,2,90.000000,2,100.0000,2,100.0000,1.0000,2\n");
  const std::string a2 = Write("A.1", "*A\n@A\nB,0.000000,2,90.000000,2,100.0010,2,100.0010,1.0010,2\n");
  const std::string empty = Write("E", "*E\n");
  const Parsed<StringList> net = NetworkTextFromFiles({a1, a2, empty});
  ASSERT_TRUE(net.ok()) << net.error;
  const StringList block = FindStationBlock(net.value, "A");
  ASSERT_FALSE(block.empty());
  const std::string text = [&] {
    std::string all;
    for (const std::string& line : block)
      all += line + "\n";
    return all;
  }();
  EXPECT_NE(text.find("B,S,100.0005"), std::string::npos) << text;
  EXPECT_TRUE(FindStationBlock(net.value, "E").empty());

  const std::string missing = (dir_ / "nothing").string();
  const Parsed<StringList> bad = NetworkTextFromFiles({a1, missing});
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error.find(missing), std::string::npos);
}

TEST(NetworkStationNames, UpperCasedOnceInTextOrder) {
  const StringList net = {"K1,100,200", "b", "A,L,0", "", "a", "B,S,10", "B "};
  EXPECT_EQ(NetworkStationNames(net), (StringList{"B", "A"}));
}

// Back A at 100 m, fore B at 50 m a right angle further on.
TEST(FiguresAmong, DistancesAndTheAngleAtTheStation) {
  const StringList block = {"S", "A,L,0.0000", "A,S,100", "B,L,90.0000", "B,S,50", "C,L,45.0000"};
  const ThreePointFigures f = FiguresAmong(block, "a", "S", "B");
  ASSERT_TRUE(f.ok);
  EXPECT_NEAR(f.backDistance, 100, 1e-9);
  EXPECT_NEAR(f.foreDistance, 50, 1e-9);
  EXPECT_NEAR(f.sideDistance, std::hypot(100, 50), 1e-9);
  EXPECT_NEAR(RadToDms(f.angle), 90, 1e-9);
  EXPECT_NEAR(RadToDms(FiguresAmong(block, "B", "S", "A").angle), 270, 1e-9);
  EXPECT_FALSE(FiguresAmong(block, "A", "S", "C").ok);  // C has no distance
  EXPECT_FALSE(FiguresAmong(block, "A", "S", "X").ok);
}

TEST(StationTargetPoints, TargetsWithDistanceInTheStationsFrame) {
  const Parsed<TGSIPoints> points = StationTargetPoints("data/KZ07.txt", 0.2);
  ASSERT_TRUE(points.ok()) << points.error;
  ASSERT_EQ(points.value.size(), 5u);  // T6 has no distance
  const TGSIPoint& t1 = points.value[0];
  EXPECT_EQ(t1.name, "T1");
  // The horizontal distance of the corrected readings (the file's own
  // results line was written uncorrected: 512.3480).
  EXPECT_NEAR(std::hypot(t1.x, t1.y), 512.3228, 0.0005);
  EXPECT_NEAR(std::atan2(t1.y, t1.x), 0.2, 1e-9);
  const TGSIPoint& t2 = points.value[1];
  EXPECT_NEAR(std::atan2(t2.y, t2.x), 0.2 + DmsToRad(47.123338), 2e-5);

  const Parsed<TGSIPoints> none = StationTargetPoints("data/no_such_station.txt", 0);
  EXPECT_FALSE(none.ok());
  EXPECT_TRUE(none.value.empty());
}

}  // namespace
}  // namespace qzv
