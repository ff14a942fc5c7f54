#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "network/plane_net.h"
#include "synthetic_network.h"

namespace qzv {
namespace {

using testing::TrueAzimuth;
using testing::TrueDistance;
using testing::TsyntheticNetwork;

std::string Azimuth(const TsyntheticNetwork& net, const std::string& from, const std::string& to) {
  return to + ",A," + FormatDms(8, RadToDms(TrueAzimuth(net.Point(from), net.Point(to))));
}

std::string Dist(const TsyntheticNetwork& net, const std::string& from, const std::string& to) {
  return to + ",S," + FormatNum(12, 6, TrueDistance(net.Point(from), net.Point(to)));
}

struct ApproxCase {
  const char* name;
  TsyntheticNetwork net;
};

std::vector<ApproxCase> Cases() {
  std::vector<ApproxCase> cases;
  const std::vector<testing::TtruePoint> points = {{"A", 1000, 1000}, {"B", 1300, 1100},  {"C", 1150, 1450},
                                                   {"P", 1250, 1350}, {"T1", 1100, 1200}, {"T2", 1200, 1250},
                                                   {"S", 1120, 1060}};
  {
    ApproxCase c{"polar", {}};
    c.net.points = points;
    c.net.known = {"A", "B"};
    c.net.stations = {{"A", {"B", "P"}}};
    cases.push_back(c);
  }
  {
    ApproxCase c{"azimuth transfer along a traverse", {}};
    c.net.points = points;
    c.net.known = {"A", "B"};
    c.net.stations = {{"T1", {"A", "T2"}}, {"T2", {"T1", "B"}}};
    cases.push_back(c);
  }
  {
    ApproxCase c{"intersection by azimuths", {}};
    c.net.points = points;
    c.net.known = {"A", "B"};
    c.net.extraLines = {"A", Azimuth(c.net, "A", "P"), "B", Azimuth(c.net, "B", "P")};
    cases.push_back(c);
  }
  {
    ApproxCase c{"distance intersection from three points", {}};
    c.net.points = points;
    c.net.known = {"A", "B", "C"};
    c.net.extraLines = {"A", Dist(c.net, "A", "P"), "B", Dist(c.net, "B", "P"), "C", Dist(c.net, "C", "P")};
    cases.push_back(c);
  }
  {
    // P lies right of A → B: the hint lists A, B, P in clockwise order.
    ApproxCase c{"distance intersection with a side hint", {}};
    c.net.points = points;
    c.net.known = {"A", "B"};
    c.net.extraLines = {"A", Dist(c.net, "A", "P"), "B,B,P", "B", Dist(c.net, "B", "P")};
    cases.push_back(c);
  }
  {
    ApproxCase c{"side and angle", {}};
    c.net.points = points;
    c.net.known = {"A", "B"};
    c.net.stations = {{"S", {"A", "B"}, true, false}};
    c.net.extraLines = {"S", Dist(c.net, "S", "A")};
    cases.push_back(c);
  }
  {
    ApproxCase c{"resection", {}};
    c.net.points = points;
    c.net.known = {"A", "B", "C"};
    c.net.stations = {{"P", {"A", "B", "C"}, true, false}};
    cases.push_back(c);
  }
  return cases;
}

TEST(ApproximateCoordinates, EveryMethodPlacesItsPoint) {
  for (const ApproxCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TplaneNetAdjust net(c.net.Text());
    net.PrepareNames();
    net.ParseObservations();
    ASSERT_GT(net.unknownPoints, 0);
    EXPECT_EQ(net.ApproximateCoordinates(), 0) << (net.report.empty() ? "" : net.report.back());
    for (int p = 0; p < net.unknownPoints; ++p) {
      const testing::TtruePoint& truth = c.net.Point(net.names[p]);
      SCOPED_TRACE(truth.name);
      EXPECT_NEAR(net.coordinates[2 * p], truth.x, 1e-4);
      EXPECT_NEAR(net.coordinates[2 * p + 1], truth.y, 1e-4);
    }
  }
}

TEST(ApproximateCoordinates, TwoDistancesWithoutHintLeaveThePoint) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 300, 0}, {"P", 150, 200}};
  truth.known = {"A", "B"};
  truth.extraLines = {"A", Dist(truth, "A", "P"), "B", Dist(truth, "B", "P")};
  TplaneNetAdjust net(truth.Text());
  net.PrepareWeights();
  EXPECT_EQ(net.status, -3);
  ASSERT_EQ(net.report.size(), 2u);
  EXPECT_EQ(net.report[0], "有不能计算出近似坐标的点:");
  EXPECT_EQ(net.report[1], "P");
}

TEST(ApproximateCoordinates, HintChoosesTheLeftSide) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 300, 0}, {"P", 150, -200}};  // left of A → B
  truth.known = {"A", "B"};
  // Station B, target A, third P: B → A → P runs clockwise.
  truth.extraLines = {"A", Dist(truth, "A", "P"), "B", Dist(truth, "B", "P"), "A,B,P"};
  TplaneNetAdjust net(truth.Text());
  net.PrepareNames();
  net.ParseObservations();
  ASSERT_EQ(net.ApproximateCoordinates(), 0);
  EXPECT_NEAR(net.coordinates[0], 150, 1e-6);
  EXPECT_NEAR(net.coordinates[1], -200, 1e-6);
}

// Placed points of a strip stand close together, so orienting by their
// coordinates instead of carrying the orientation on would double the error
// every other station.
TEST(ApproximateCoordinates, LongStripKeepsTheTraverseAccuracy) {
  for (const bool fromTheFarEnd : {false, true}) {
    SCOPED_TRACE(fromTheFarEnd ? "stations listed from the far end" : "stations listed from the known end");
    const TsyntheticNetwork truth = testing::Strip(300, fromTheFarEnd);
    TplaneNetAdjust net(truth.Text());
    net.PrepareNames();
    net.ParseObservations();
    ASSERT_EQ(net.ApproximateCoordinates(), 0);
    for (int p = 0; p < net.unknownPoints; ++p) {
      const testing::TtruePoint& point = truth.Point(net.names[p]);
      SCOPED_TRACE(point.name);
      EXPECT_NEAR(net.coordinates[2 * p], point.x, 1e-3);
      EXPECT_NEAR(net.coordinates[2 * p + 1], point.y, 1e-3);
    }
  }
}

}  // namespace
}  // namespace qzv
