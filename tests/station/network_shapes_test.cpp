// Station blocks, merged blocks, local points and the network texts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "station/network_shapes.h"

namespace qzv {
namespace {

TEST(StationBlock, CopiesDirectionDistanceAndHeight) {
  const StringList block = StationBlock(
      {"@A", "B,45.302010,4,90.012030,4,125.4321,4,125.4300,-0.5432,4", "C,,,,,,,", "D,10.000000,2,,,,,,,"});
  EXPECT_EQ(block, (StringList{"A", "B,L,45.302010", "B,S,125.4300", "B,H,-0.5432", "D,L,10.000000"}));
  EXPECT_EQ(StationBlock({"@A"}), StringList{"A"});
}

TEST(MergeStationBlocks, WeightedDirectionsAndDistances) {
  const TstnShapes shapes = {
      {"@A", "B,0.000000,4,90.000000,4,100.0000,2,100.0000,1.0000,2", "C,60.000000,4,,,,,,,"},
      {"@a", "b,0.000000,4,90.000000,4,100.0030,4,100.0030,1.0060,4", "C,60.000400,4,,,,,,,"},
      {"@OTHER", "B,10.000000,4,,,,,,,", "E,20.000000,4,,,,,,,"},
  };
  EXPECT_EQ(MergeStationBlocks(shapes),
            (StringList{"A", "B,L,0.000000", "C,L,60.000200", "B,S,100.0020", "B,H,1.0030"}));
}

TEST(MergeStationBlocks, TurnsListsOntoTheCommonPoint) {
  // File 2 starts at C; B is brought to 0 and the weights combine.
  const TstnShapes shapes = {
      {"@A", "B,0.000000,6,,,,,,,", "C,60.000000,6,,,,,,,", "D,120.000000,6,,,,,,,"},
      {"@A", "C,0.000000,2,,,,,,,", "D,60.000600,2,,,,,,,", "B,300.000000,2,,,,,,,"},
  };
  // D: 120°00′00″ (weight 6) and 120°00′06″ (weight 2·2·2/4 = 2) → 120°00′01.5″.
  EXPECT_EQ(MergeStationBlocks(shapes), (StringList{"A", "B,L,0.000000", "C,L,60.000000", "D,L,120.000150"}));
}

TEST(MergeStationBlocks, AveragesAcrossZeroAlongTheShorterArc) {
  const TstnShapes shapes = {
      {"@A", "B,0.000000,4,,,,,,,", "C,359.595900,4,,,,,,,"},
      {"@A", "B,0.000000,4,,,,,,,", "C,0.000100,4,,,,,,,"},
  };
  const StringList block = MergeStationBlocks(shapes);
  ASSERT_EQ(block.size(), 3u);
  EXPECT_TRUE(block[2] == "C,L,0.000000" || block[2] == "C,L,360.000000") << block[2];
}

TEST(MergeStationBlocks, SingleDirectionsGiveNoDirectionLines) {
  const TstnShapes shapes = {{"@A", "B,0.000000,4,90.000000,4,100.0000,2,100.0000,1.0000,2"},
                             {"@A", "C,0.000000,4,,,,,,,"}};
  EXPECT_EQ(MergeStationBlocks(shapes), (StringList{"A", "B,S,100.0000", "B,H,1.0000"}));
}

TEST(NetworkFromStations, GroupsByStationName) {
  const TstnResults results = {{"@A", "B,0.000000,4,,,,,,,", "C,60.000000,4,,,,,,,"},
                               {"@B", "A,0.000000,2,,,,,,,"},
                               {"@a", "B,0.000000,4,,,,,,,", "C,60.000400,4,,,,,,,"}};
  EXPECT_EQ(NetworkFromStations(results),
            (StringList{"A", "B,L,0.000000", "C,L,60.000200", "B", "A,L,0.000000"}));
}

TEST(FindStationBlock, BlockUpToTheNextStation) {
  const StringList net = {"KNOWN,1,2", "A", "B,L,0", "B,S,10", "C", "A,L,0"};
  EXPECT_EQ(FindStationBlock(net, "A"), (StringList{"A", "B,L,0", "B,S,10"}));
  EXPECT_EQ(FindStationBlock(net, "C"), (StringList{"C", "A,L,0"}));
  EXPECT_TRUE(FindStationBlock(net, "Z").empty());
}

TEST(BlockToLocalPoints, OrientationFixedByFirstTarget) {
  const StringList block = {"A", "B,L,90.0000", "B,S,100", "C,L,180.0000", "C,S,50", "C,H,1.5", "D,H,2"};
  struct Case {
    const char* name;
    double orientation;
    double bx, by, cx, cy;
  };
  const Case cases[] = {{"orientation 0", 0, 100, 0, 0, 50}, {"as observed", -1, 0, 100, -50, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TGSIPoints p = BlockToLocalPoints(block, 0, 0, 0, c.orientation);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].name, "A");
    EXPECT_EQ(p[0].code, 77);
    EXPECT_NEAR(p[1].x, c.bx, 1e-9);
    EXPECT_NEAR(p[1].y, c.by, 1e-9);
    EXPECT_EQ(p[1].code, 70);
    EXPECT_NEAR(p[2].x, c.cx, 1e-9);
    EXPECT_NEAR(p[2].y, c.cy, 1e-9);
    EXPECT_NEAR(p[2].z, 1.5, 1e-12);
    EXPECT_EQ(p[2].code, 77);
    EXPECT_EQ(p[3].code, 7);
  }
}

TEST(NetworkTexts, PlaneAndHeight) {
  const StringList net = {"title", "K1,100,200", "A", "B,L,0.0000", "B,S,1500.0", "B,H,2.34567", "C,H,-1"};
  EXPECT_EQ(PlaneNetworkText(net), (StringList{"title", "K1,100,200", "A", "B,L,0.0000", "B,S,1500.0"}));
  EXPECT_EQ(HeightNetworkText(net), (StringList{"A,B,2.34567,1.500", "A,C,-1.00000,0.000"}));
}

TEST(FindObservationOf, AndReverseObservations) {
  const StringList section = {"@B", "x,,,,,,,", "a,10.000000,2,90.000000,2,100.0000,2,99.9900,-1.2340,2"};
  const FoundObservation f = FindObservationOf("A", section);
  EXPECT_TRUE(f.found);
  EXPECT_DOUBLE_EQ(f.horizDist, 99.99);
  EXPECT_DOUBLE_EQ(f.heightDiff, -1.234);
  EXPECT_FALSE(FindObservationOf("Z", section).found);

  const auto dir = std::filesystem::temp_directory_path() / "qzv_reverse_obs_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "B.sub");
  for (const char* name : {"B.txt", "B1.txt", "b.2.txt", "C.txt"}) {
    std::ofstream out(dir / name);
    out << "*B\n@B\nA,10.000000,2,90.000000,2,100.0000,2,99.9900,-1.2340,2\n";
  }
  const coor_2s found = ReverseObservations("B", "a", dir.string());
  EXPECT_EQ(found.size(), 2u);  // B.txt and b.2.txt
  for (const coor_2& c : found) {
    EXPECT_DOUBLE_EQ(c.x, 99.99);
    EXPECT_DOUBLE_EQ(c.y, -1.234);
  }
  std::filesystem::remove_all(dir);
}

TEST(SubNetToLines, UpperCaseAndFixedDecimals) {
  TGSIPoint p;
  p.name = "p12";
  p.x = 123.4567;
  p.y = -45;
  p.z = 1.23456;
  p.code = 88;
  EXPECT_EQ(SubNetToLines("stn", {p}), (StringList{"STN", "P12,123.4567,-45.0000,1.23456,88,"}));
  EXPECT_EQ(SubNetToLines("", {p}).size(), 1u);
}

}  // namespace
}  // namespace qzv
