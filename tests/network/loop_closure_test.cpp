#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "network/closure_limits.h"
#include "network/plane_net.h"
#include "synthetic_network.h"

namespace qzv {
namespace {

using testing::TsyntheticNetwork;

// Square loop A-B-C-D observed with angles at every corner and distances,
// with height differences along the loop; then one direction spoiled by 10″.
TEST(LoopClosure, ClosedLoopOfFourStations) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 100}, {"D", 0, 100}};
  truth.known = {};
  truth.stations = {{"A", {"D", "B"}}, {"B", {"A", "C"}}, {"C", {"B", "D"}}, {"D", {"C", "A"}}};
  truth.extraLines = {"A", "B,H,1.000", "B", "C,H,0.500", "C", "D,H,-0.700", "D", "A,H,-0.790"};
  StringList text = truth.Text();
  TplaneNetAdjust net(text);
  net.ParseObservations();
  const oneArrayInt loop = LoopIndices(net, {"a", "B", " ", "C", "D", "A", "B"});
  ASSERT_EQ(loop.size(), 6u);
  TloopClosure c = net.LoopClosure(loop);
  EXPECT_NEAR(c.fa * kSecondsPerRadian, 0.0, 1e-3);
  EXPECT_NEAR(c.fx * 1000, 0.0, 1e-3);
  EXPECT_NEAR(c.fy * 1000, 0.0, 1e-3);
  ASSERT_TRUE(c.hasHeight);
  EXPECT_NEAR(c.fh, 1.0 + 0.5 - 0.7 - 0.79, 1e-12);
  EXPECT_NEAR(AngularClosureLimit(6, 1.8), 2 * 2 * 1.8, 1e-12);

  // Spoil the direction A → D (the angle at A) by 10″.
  for (std::string& line : text) {
    if (line.rfind("D,L,", 0) == 0) {
      const double v = StrToFloatX(line.substr(4));
      const double spoiled = RadToDms(DmsToRad(v) + 10 / kSecondsPerRadian);
      line = "D,L," + FormatDms(8, spoiled);
      break;
    }
  }
  TplaneNetAdjust spoiled(text);
  spoiled.ParseObservations();
  c = spoiled.LoopClosure(LoopIndices(spoiled, {"A", "B", "C", "D", "A", "B"}));
  EXPECT_NEAR(std::fabs(c.fa * kSecondsPerRadian), 10.0, 1e-3);
}

TEST(LoopClosure, TraverseBetweenKnownPoints) {
  TsyntheticNetwork truth;
  truth.points = {{"K0", 0, -150}, {"K1", 0, 0},    {"T1", 120, 40},
                  {"T2", 260, 10}, {"K2", 380, 60}, {"K3", 500, 60}};
  truth.known = {"K0", "K1", "K2", "K3"};
  truth.stations = {{"K1", {"K0", "T1"}}, {"T1", {"K1", "T2"}}, {"T2", {"T1", "K2"}}, {"K2", {"T2", "K3"}}};
  StringList text = truth.Text();
  // Heights for the traverse legs and the end points.
  text[2] += ",10.000";
  text[3] += ",12.500";
  text.push_back("T1");
  text.push_back("K1,H,-1.000");
  text.push_back("T2,H,2.000");
  text.push_back("T2");
  text.push_back("K2,H,1.530");
  TplaneNetAdjust net(text);
  net.ParseObservations();
  const TloopClosure c = net.LoopClosure(LoopIndices(net, {"K0", "K1", "T1", "T2", "K2", "K3"}));
  EXPECT_NEAR(c.fa * kSecondsPerRadian, 0.0, 1e-3);
  EXPECT_NEAR(c.fx * 1000, 0.0, 1e-3);
  EXPECT_NEAR(c.fy * 1000, 0.0, 1e-3);
  ASSERT_TRUE(c.hasHeight);
  // Legs K1 → T1 → T2 → K2 against H(K2) − H(K1).
  EXPECT_NEAR(c.fh, 1.0 + 2.0 + 1.53 - (12.5 - 10.0), 1e-9);
}

// B occupied twice; only the second occupation sees both A and C.
TEST(LoopClosure, StationOccupiedTwiceUsesTheSetWithBothTargets) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 100}, {"D", 0, 100}};
  truth.stations = {
      {"A", {"D", "B"}}, {"B", {"D", "A"}}, {"B", {"A", "C"}}, {"C", {"B", "D"}}, {"D", {"C", "A"}}};
  TplaneNetAdjust net(truth.Text());
  net.ParseObservations();
  const int a = net.IndexOfPoint("A"), b = net.IndexOfPoint("B"), c = net.IndexOfPoint("C");
  EXPECT_NEAR(net.Angle(b, a, c) * kSecondsPerRadian, 270.0 * 3600.0, 1e-3);
  const TloopClosure closure = net.LoopClosure(LoopIndices(net, {"A", "B", "C", "D", "A", "B"}));
  EXPECT_NEAR(closure.fa * kSecondsPerRadian, 0.0, 1e-3);
  EXPECT_NEAR(closure.fx * 1000, 0.0, 1e-3);
  EXPECT_NEAR(closure.fy * 1000, 0.0, 1e-3);
}

// A leg without a height difference gives no height closure, not a sum
// that silently counts the leg as 0; the plane closures are unaffected.
TEST(LoopClosure, MissingHeightLegGivesNoHeightClosure) {
  const struct {
    const char* name;
    StringList heightLines;
  } cases[] = {
      {"no heights at all", {}},
      {"one leg missing", {"A", "B,H,1.000", "B", "C,H,0.500", "C", "D,H,-0.700"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TsyntheticNetwork truth;
    truth.points = {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 100}, {"D", 0, 100}};
    truth.stations = {{"A", {"D", "B"}}, {"B", {"A", "C"}}, {"C", {"B", "D"}}, {"D", {"C", "A"}}};
    truth.extraLines = test.heightLines;
    TplaneNetAdjust net(truth.Text());
    net.ParseObservations();
    const TloopClosure c = net.LoopClosure(LoopIndices(net, {"A", "B", "C", "D", "A", "B"}));
    EXPECT_FALSE(c.hasHeight) << "fh = " << c.fh;
    EXPECT_NEAR(c.fa * kSecondsPerRadian, 0.0, 1e-3);
    EXPECT_NEAR(c.fx * 1000, 0.0, 1e-3);
  }
}

TEST(LoopClosure, UnknownNameGivesNoClosure) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 100}};
  truth.stations = {{"A", {"C", "B"}}, {"B", {"A", "C"}}, {"C", {"B", "A"}}};
  TplaneNetAdjust net(truth.Text());
  net.ParseObservations();
  const TloopClosure c = net.LoopClosure(LoopIndices(net, {"A", "B", "X", "A", "B"}));
  EXPECT_TRUE(std::isnan(c.fa));
}

// The square loop of 4 × 100 m: fa inside the 三等 limit 2·√4·1.8″,
// fh against 20·√0.4 mm for 四等.
TEST(CheckLoopClosure, LimitsOfBothGrades) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 100}, {"D", 0, 100}};
  truth.stations = {{"A", {"D", "B"}}, {"B", {"A", "C"}}, {"C", {"B", "D"}}, {"D", {"C", "A"}}};
  truth.extraLines = {"A", "B,H,1.000", "B", "C,H,0.500", "C", "D,H,-0.700", "D", "A,H,-0.790"};
  TplaneNetAdjust net(truth.Text());
  net.ParseObservations();
  const TclosureCheck c = CheckLoopClosure(net, {"A", "B", "", "C", "D", "A", "B"}, "三等", "四等");
  ASSERT_EQ(c.error, "");
  EXPECT_EQ(c.entries, 6);
  EXPECT_NEAR(c.limitSeconds, 7.2, 1e-12);
  EXPECT_TRUE(c.within);
  EXPECT_NEAR(c.lengthKm, 0.4, 1e-9);
  EXPECT_NEAR(c.heightLimitMm, 20 * std::sqrt(0.4), 1e-9);
  EXPECT_NEAR(c.closure.fh * 1000, 10.0, 1e-9);
}

TEST(CheckLoopClosure, BadLoopsGiveAMessage) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 100, 0}, {"C", 100, 100}};
  truth.stations = {{"A", {"C", "B"}}, {"B", {"A", "C"}}, {"C", {"B", "A"}}};
  TplaneNetAdjust net(truth.Text());
  net.ParseObservations();
  EXPECT_EQ(CheckLoopClosure(net, {"A", "B", "X", "A", "B"}, "三等", "四等").error, "点 X 不在网中");
  EXPECT_EQ(CheckLoopClosure(net, {"A", " ", "B"}, "三等", "四等").error, "组环至少需要三个点");
  EXPECT_EQ(CheckLoopClosure(net, {}, "三等", "四等").error, "组环至少需要三个点");
}

TEST(ClosureLimits, GradesAndLimits) {
  EXPECT_DOUBLE_EQ(HeightClosureFactor("四等"), 20);
  EXPECT_TRUE(std::isnan(HeightClosureFactor("一级")));
  EXPECT_DOUBLE_EQ(PlaneGradeSigma("二等"), 1.0);
  EXPECT_DOUBLE_EQ(PlaneGradeSigma("一级"), 5.0);
  EXPECT_EQ(PlaneGradeCaption("一级"), "一级(5\")");
  EXPECT_TRUE(std::isnan(PlaneGradeSigma("五等")));
  EXPECT_DOUBLE_EQ(HeightGradeFactor("二等"), 10);
  EXPECT_DOUBLE_EQ(HeightGradeFactor("五等"), 60);
  EXPECT_NEAR(AngularClosureLimit(6, 1.0), 4.0, 1e-12);
}

}  // namespace
}  // namespace qzv
