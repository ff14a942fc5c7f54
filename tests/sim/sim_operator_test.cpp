// The simulated operator: hand aiming puts the line of sight on the prism
// in either face, whatever the circle's orientation has become.
#include <gtest/gtest.h>

#include "foundation/angle.h"
#include "sim/scene.h"
#include "sim/sim_operator.h"

namespace qzv::sim {
namespace {

constexpr double kRho = kSecondsPerRadian;

Scene QuietScene() {
  SceneResult r = ParseScene(
      "station 0 0 0\ninstrument-height 0\ngrade 0\nedm 0 0\nerrors 6 9 0\norientation 10.0000\n"
      "target A polar 30.0000 80.0000 100\n"
      "target B polar 120.0000 95.0000 250 prism=-30\n",
      "quiet");
  EXPECT_EQ(r.error, "");
  return r.scene;
}

TEST(SimOperator, AimsOnThePrismInEitherFaceAfterTheCircleWasOriented) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  in.SetOrientation(DegToRad(250));  // the program sets the circle on A
  SimulatedOperator op(in);
  const struct {
    const char* target;
    bool faceLeft;
  } cases[] = {{"B", true}, {"B", false}, {"A", false}, {"A", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + (c.faceLeft ? " left" : " right"));
    ASSERT_TRUE(op.Aim(c.target, c.faceLeft));
    EXPECT_EQ(in.FaceLeft(), c.faceLeft);
    // On the prism: fine adjust with a tight window finds it at once and
    // the distance meter sees it.
    EXPECT_EQ(in.FineAdjust(1 / kRho, 1 / kRho).rc, kRcOk);
    in.StartDistance(1);
    double distance = 0;
    EXPECT_EQ(in.TakeDistance(1e6, distance).rc, kRcOk);
    EXPECT_GT(distance, 0);
  }
  EXPECT_FALSE(op.Aim("Z", true));
}

TEST(SimOperator, TargetsAreTheFaceLeftReadingsOfTheCurrentOrientation) {
  SimInstrument in(QuietScene(), Profile::Tps1200, "TS30");
  in.SetOrientation(DegToRad(250));  // on A
  SimulatedOperator op(in);
  const std::vector<TargetReading> targets = op.Targets();
  ASSERT_EQ(targets.size(), 2u);
  for (const TargetReading& t : targets) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(op.Aim(t.name, true));
    const coor_2 read = in.ReadAngles();
    // The reading differs only by the collimation and index errors.
    EXPECT_NEAR(AngleDifference(read.x, t.hz) * kRho, 6 / std::sin(t.v), 1e-6);
    EXPECT_NEAR(AngleDifference(read.y, t.v) * kRho, 9, 1e-6);
  }
  EXPECT_NEAR(targets[0].slope, 100, 1e-9);
}

}  // namespace
}  // namespace qzv::sim
