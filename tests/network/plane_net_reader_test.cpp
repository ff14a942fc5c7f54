#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "network/closure_limits.h"
#include "network/plane_net.h"
#include "synthetic_network.h"

namespace qzv {
namespace {

const StringList kText = {
    "1.5,3,1",
    "a,1000,2000,50.0",
    "B,1200,2100",
    "Z,1,1",  // known point without observations: dropped
    "",
    "A",
    "B,L,0.0000",
    "C,L,45.3000",
    "B,S,223.6068",
    "B,H,1.234",
    "C,B,B",
    "B",
    "A,L,0.0000",
    "C,L,300.0000",
    "A,S,223.6080,3",
    "A,H,-1.240",
    "C,X,12",
    "Q,B,NOPE",
    "C,S,abc",
    "D",
    "C,L,0",
    "E",
    "C,L,0",
    "D,L,90",
    "C,A,10.3000,2",
};

TEST(PlaneNetReader, NamesHeaderAndKnownPoints) {
  TplaneNetAdjust net(kText);
  net.ParseObservations();
  EXPECT_EQ(net.names, (StringList{"C", "D", "E", "Q", "A", "B"}));
  EXPECT_EQ(net.unknownPoints, 4);
  EXPECT_EQ(net.pointCount, 6);
  EXPECT_EQ(net.knownCount, 2);
  EXPECT_DOUBLE_EQ(net.dirSigma, 1.5);
  EXPECT_DOUBLE_EQ(net.distA, 3);
  EXPECT_DOUBLE_EQ(net.distB, 1);
  const int a = net.IndexOfPoint("A");
  EXPECT_DOUBLE_EQ(net.coordinates[2 * a], 1000);
  EXPECT_DOUBLE_EQ(net.coordinates[2 * a + 1], 2000);
  EXPECT_DOUBLE_EQ(net.pointHeights[a], 50.0);
  EXPECT_TRUE(std::isnan(net.pointHeights[net.IndexOfPoint("B")]));
  EXPECT_TRUE(std::isnan(net.coordinates[2 * net.IndexOfPoint("C")]));
}

TEST(PlaneNetReader, DirectionSetsAndOverwrittenSingleDirectionSet) {
  TplaneNetAdjust net(kText);
  net.ParseObservations();
  // Sets at A, B and E; the one-direction set of D was overwritten by E's.
  ASSERT_EQ(net.directions.size(), 3u);
  EXPECT_EQ(net.directions[2].station, net.IndexOfPoint("E"));
  EXPECT_EQ(net.directions[2].targets, (oneArrayInt{net.IndexOfPoint("C"), net.IndexOfPoint("D")}));
  EXPECT_NEAR(net.directions[0].values[1], DmsToRad(45.30), 1e-15);
  EXPECT_DOUBLE_EQ(net.directions[0].sigmas[0], 1.5);
  ASSERT_EQ(net.azimuths.values.size(), 1u);
  EXPECT_DOUBLE_EQ(net.azimuths.values[0][1], 2.0);
  ASSERT_EQ(net.besides.size(), 1u);
  EXPECT_EQ(net.besides[0].third, net.IndexOfPoint("B"));
}

TEST(PlaneNetReader, ReciprocalDistancesAreWeightedMeans) {
  TplaneNetAdjust net(kText);
  net.ParseObservations();
  ASSERT_EQ(net.distances.values.size(), 1u);
  const onearray& row = net.distances.values[0];
  const double s1 = std::sqrt(9.0 + std::pow(1.0 * 223.6068 / 1000, 2));
  const double s2 = 3.0;
  const double w1 = 1 / (s1 * s1), w2 = 1 / (s2 * s2);
  EXPECT_NEAR(row[0], (223.6068 * w1 + 223.6080 * w2) / (w1 + w2), 1e-12);
  EXPECT_NEAR(row[1], std::sqrt(1 / (w1 + w2)), 1e-12);
  EXPECT_DOUBLE_EQ(row[4], 223.6068);  // observed A → B, A has the lower index
  EXPECT_DOUBLE_EQ(row[2], 223.6080);
  EXPECT_DOUBLE_EQ(row[3], s1);
  EXPECT_DOUBLE_EQ(row[5], s2);
  const int a = net.IndexOfPoint("A"), b = net.IndexOfPoint("B");
  // Mode 1 tests the from point, mode 2 the to point, against the lower index.
  EXPECT_DOUBLE_EQ(net.Distance(a, b, 1), 223.6080);
  EXPECT_DOUBLE_EQ(net.Distance(b, a, 1), 223.6068);
  EXPECT_DOUBLE_EQ(net.Distance(b, a, 2), 223.6080);
  EXPECT_EQ(net.Distance(a, net.IndexOfPoint("C"), 0), 0.0);
  EXPECT_TRUE(std::isnan(net.Distance(a, net.IndexOfPoint("C"), 0, true)));
}

TEST(PlaneNetReader, HeightDifferencesAveragedAndSigned) {
  TplaneNetAdjust net(kText);
  net.ParseObservations();
  const int a = net.IndexOfPoint("A"), b = net.IndexOfPoint("B");
  EXPECT_NEAR(net.HeightDifference(a, b), (1.234 + 1.240) / 2, 1e-12);
  EXPECT_NEAR(net.HeightDifference(b, a), -(1.234 + 1.240) / 2, 1e-12);
  EXPECT_EQ(net.HeightDifference(a, net.IndexOfPoint("E")), TplaneNetAdjust::kNoHeightDifference);
  const std::vector<TdifferenceRow> rows = DifferenceList(net, true, 10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].difference, (1.234 - 1.240) * 1000, 1e-9);
  EXPECT_FALSE(rows[0].ok);  // 6 mm against 10·√0.2236 = 4.7 mm
  EXPECT_TRUE(DifferenceList(net, true, 25)[0].ok);
  EXPECT_NEAR(rows[0].other, net.Distance(a, b, 0), 1e-12);
}

TEST(PlaneNetReader, RejectedLinesAreReported) {
  TplaneNetAdjust net(kText);
  net.ParseObservations();
  ASSERT_EQ(net.report.size(), 3u);
  EXPECT_EQ(net.report[0], "观测记录的类型无法识别，已舍去: C,X,12");
  EXPECT_EQ(net.report[1], "观测记录的点名无效，已舍去: Q,B,NOPE");
  EXPECT_EQ(net.report[2], "观测记录的数值无法读取，已舍去: C,S,ABC");
}

TEST(PlaneNetReader, AngleQuery) {
  TplaneNetAdjust net(kText);
  net.ParseObservations();
  const int a = net.IndexOfPoint("A"), b = net.IndexOfPoint("B"), c = net.IndexOfPoint("C");
  EXPECT_NEAR(net.Angle(a, b, c), DmsToRad(45.30), 1e-12);
  EXPECT_NEAR(net.Angle(a, c, b), kTwoPi - DmsToRad(45.30), 1e-12);
  EXPECT_EQ(net.Angle(c, a, b), 0.0);
  EXPECT_EQ(net.Angle(a, b, net.IndexOfPoint("E")), 0.0);
}

// A point listed among the known points with its height only (or with
// unreadable plane coordinates) is not a fixed point of the plane network:
// it is adjusted like any new point.
TEST(PlaneNetReader, KnownPointWithoutPlaneCoordinatesStaysUnknown) {
  testing::TsyntheticNetwork truth;
  truth.points = {{"K1", 0, 0}, {"K2", 100, 0}, {"P", 60, 70}, {"BM", 30, -50}, {"Q", -40, 30}};
  truth.known = {"K1", "K2"};
  truth.stations = {
      {"K1", {"K2", "P", "BM", "Q"}}, {"K2", {"K1", "P", "BM"}}, {"P", {"K1", "K2", "BM", "Q"}}};
  StringList text = truth.Text();
  text.insert(text.begin() + 3, {"BM,,,12.5", "Q,abc,30"});
  TplaneNetAdjust net(text);
  net.Adjust();
  EXPECT_EQ(net.knownCount, 2);
  EXPECT_EQ(net.unknownPoints, 3);
  const int bm = net.IndexOfPoint("BM");
  const int q = net.IndexOfPoint("Q");
  EXPECT_LT(bm, net.unknownPoints);
  EXPECT_LT(q, net.unknownPoints);
  EXPECT_DOUBLE_EQ(net.pointHeights[static_cast<std::size_t>(bm)], 12.5);
  ASSERT_EQ(net.status, 1);
  for (const int p : {bm, q, net.IndexOfPoint("P")}) {
    const auto& expected = truth.Point(net.names[static_cast<std::size_t>(p)]);
    EXPECT_NEAR(net.coordinates[static_cast<std::size_t>(2 * p)], expected.x, 1e-5) << expected.name;
    EXPECT_NEAR(net.coordinates[static_cast<std::size_t>(2 * p + 1)], expected.y, 1e-5) << expected.name;
  }
}

}  // namespace
}  // namespace qzv
