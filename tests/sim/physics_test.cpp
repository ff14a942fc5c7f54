// What the simulated instrument reads: systematic errors per face, motion
// times, target recognition and distances.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "sim/scene.h"
#include "sim/sim_instrument.h"

namespace qzv::sim {
namespace {

constexpr double kRho = kSecondsPerRadian;

Scene QuietScene() {
  SceneResult r = ParseScene(
      "station 0 0 0\ninstrument-height 0\ngrade 0\nedm 0 0\nerrors 6 9 0\n"
      "target A polar 30.0000 80.0000 100\n"
      "target B polar 120.0000 95.0000 250 prism=-30\n"
      "target C polar 200.0000 90.0000 50 hidden\n"
      "target D polar 300.0000 90.0000 80\n"
      "neighbour D D2 20 0\n",
      "quiet");
  EXPECT_EQ(r.error, "");
  return r.scene;
}

TEST(SimPhysics, FacesShowTwiceTheCollimationAndTheIndexError) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  const coor_2 left = in.ReadAngles();  // on A, face left
  in.ChangeFace();
  const coor_2 right = in.ReadAngles();
  const double twoC = AngleDifference(left.x, NormalizeAngle(right.x + kPi)) * kRho;
  const double zen = DegToRad(80);
  EXPECT_NEAR(twoC, 2 * 6 / std::sin(zen), 1e-6);
  const double index = (left.y + right.y - kTwoPi) / 2 * kRho;
  EXPECT_NEAR(index, 9, 1e-6);
  EXPECT_FALSE(in.FaceLeft());
}

TEST(SimPhysics, PositioningToReadingsComesBackToThem) {
  SimInstrument in(QuietScene(), Profile::Tps1000, "TCA2003");
  const struct { double hz, v; } cases[] = {{1.0, 1.5}, {6.0, 1.7}, {0.2, 4.6}, {3.5, 4.9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hz);
    in.PositionTo(c.hz, c.v);
    const coor_2 r = in.ReadAngles();
    EXPECT_NEAR(AngleDifference(r.x, c.hz) * kRho, 0, 1e-6);
    EXPECT_NEAR(AngleDifference(r.y, c.v) * kRho, 0, 1e-6);
    EXPECT_EQ(in.FaceLeft(), c.v < kPi);
  }
}

TEST(SimPhysics, MotionTimes) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  const coor_2 start = in.ReadAngles();
  EXPECT_NEAR(in.PositionTo(start.x, start.y).durationMs, 500, 1e-6);
  EXPECT_NEAR(in.PositionTo(NormalizeAngle(start.x + 0.79), start.y).durationMs, 1500, 1e-3);
  EXPECT_NEAR(in.ChangeFace().durationMs, 5000, 1e-9);
}

TEST(SimPhysics, FineAdjustFindsOnePrismOrTells) {
  const struct {
    const char* name;
    double azDeg, zenDeg, window;
    std::uint16_t rc;
  } cases[] = {
      {"one prism", 31, 81, 0.05, kRcOk},
      {"nothing in the window", 31, 81, 0.001, kRcNoTarget},
      {"hidden prism", 200, 90, 0.05, kRcNoTarget},
      {"two prisms close together", 300, 90, 0.05, kRcMultipleTargets},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
    // Orientation 0 and face left: readings are azimuth + c/sin(z), zenith + i.
    in.PositionTo(DegToRad(c.azDeg), DegToRad(c.zenDeg));
    const Outcome o = in.FineAdjust(c.window, c.window);
    EXPECT_EQ(o.rc, c.rc);
    EXPECT_GE(o.durationMs, 1000);
    EXPECT_LE(o.durationMs, 5000);
  }
}

TEST(SimPhysics, DistanceNeedsAPrismInTheBeamAndTime) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  in.PositionTo(DegToRad(121), DegToRad(96));
  ASSERT_EQ(in.FineAdjust(0.05, 0.05).rc, kRcOk);
  in.StartDistance(1);
  double d = 0;
  Outcome o = in.TakeDistance(400, d);
  EXPECT_EQ(o.rc, kRcAngleOnly) << "standard mode takes a second";
  EXPECT_NEAR(o.durationMs, 400, 1e-9);
  in.clockMs += o.durationMs;
  o = in.TakeDistance(3000, d);
  EXPECT_EQ(o.rc, kRcOk);
  EXPECT_NEAR(o.durationMs, 600, 1e-9);
  EXPECT_NEAR(d, 250.030, 1e-9) << "prism constant -30 mm makes the raw reading long";
  in.SetEdmMode(1);  // reflector tape on a prism
  in.StartDistance(1);
  in.clockMs += 2000;
  in.TakeDistance(0, d);
  EXPECT_NEAR(d, 250.030 + 0.0344, 1e-9);
  in.SetEdmMode(3);  // fast: values without guaranteed accuracy
  in.StartDistance(1);
  in.clockMs += 2000;
  EXPECT_EQ(in.TakeDistance(0, d).rc, kRcAccuracyWarning);
  EXPECT_NEAR(d, 250.030, 1e-9);
  in.StartDistance(3);
  EXPECT_EQ(in.TakeDistance(3000, d).rc, kRcAngleOnly) << "cleared";
}

TEST(SimPhysics, VanishingTarget) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  in.FindPrism("A")->vanishAfter = 1;
  in.PositionTo(DegToRad(31), DegToRad(81));
  EXPECT_EQ(in.FineAdjust(0.05, 0.05).rc, kRcOk);
  in.PositionTo(DegToRad(31), DegToRad(81));
  EXPECT_EQ(in.FineAdjust(0.05, 0.05).rc, kRcNoTarget);
}

TEST(SimPhysics, FaceRightOffsetLengthensOnlyFaceRightDistances) {
  Scene scene = QuietScene();
  scene.targets[1].faceRightOffset = 1.5;  // B
  SimInstrument in(scene, Profile::Tps1200, "TS30");
  double faces[2] = {0, 0};
  for (int f = 0; f < 2; ++f) {
    const bool left = f == 0;
    in.PositionTo(DegToRad(left ? 121 : 301), DegToRad(left ? 96 : 264));
    ASSERT_EQ(in.FineAdjust(0.05, 0.05).rc, kRcOk);
    in.StartDistance(1);
    in.clockMs += 2000;
    ASSERT_EQ(in.TakeDistance(0, faces[f]).rc, kRcOk);
  }
  EXPECT_NEAR(faces[0], 250.030, 1e-9);
  EXPECT_NEAR((faces[1] - faces[0]) * 1000, 1.5, 1e-6);
}

TEST(SimPhysics, StrayAimingLocksOnAnotherPrism) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  in.FindPrism("A")->strayTo = "B";
  in.FindPrism("A")->strays = 1;
  in.PositionTo(DegToRad(31), DegToRad(81));
  ASSERT_EQ(in.FineAdjust(0.05, 0.05).rc, kRcOk);
  EXPECT_NEAR(RadToDeg(in.ReadAngles().x), 120, 0.01) << "on B, far outside the window";
  in.PositionTo(DegToRad(31), DegToRad(81));
  ASSERT_EQ(in.FineAdjust(0.05, 0.05).rc, kRcOk);
  EXPECT_NEAR(RadToDeg(in.ReadAngles().x), 30, 0.01) << "once only";
}

TEST(SimPhysics, NoiseFollowsTheGrade) {
  Scene scene = QuietScene();
  scene.angleSigma = 2;
  SimInstrument in(scene, Profile::Tps1200, "TS30");
  const coor_2 base = in.ReadAngles();
  const int n = 4000;
  double sum = 0;
  double sum2 = 0;
  for (int i = 0; i < n; ++i) {
    const double e = AngleDifference(in.ReadAngles().x, base.x) * kRho;
    sum += e;
    sum2 += e * e;
  }
  const double mean = sum / n;
  EXPECT_NEAR(std::sqrt(sum2 / n - mean * mean), 2, 0.1) << "standard deviation of the direction readings";
}

}  // namespace
}  // namespace qzv::sim
