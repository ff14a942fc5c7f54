// Scene files of the simulator.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "sim/scene.h"
#include "sim/sim_instrument.h"

namespace qzv::sim {
namespace {

TEST(Scene, DemoHasSixTargetsAndANeighbour) {
  const SceneResult r = ParseScene(DemoSceneText(), "demo");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.scene.targets.size(), 7u);
  int beside = 0;
  for (const SceneTarget& t : r.scene.targets) {
    beside += t.besideIndex >= 0 ? 1 : 0;
  }
  EXPECT_EQ(beside, 1);
  EXPECT_EQ(r.scene.model, "TS30");
}

TEST(Scene, ErrorsNameFileLineAndWhat) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"target A xyz 1 2\n", "s.txt:1: z is missing"},
      {"station 1 2 3\ntarget A polar 10 90 abc\n", "s.txt:2: slope distance \"abc\" is not a number"},
      {"target A polar 10.0000 90 -5\n", "s.txt:1: target A: slope distance must be positive"},
      {"target A xyz 1 2 3 prism=x\n", "s.txt:1: target A: \"prism=x\" is not a number"},
      {"target A xyz 1 2 3 face-offset=\n", "s.txt:1: target A: \"face-offset=\" is not a number"},
      {"target A xyz 1 2 3 shiny\n", "s.txt:1: target A: unknown option \"shiny\""},
      {"neighbour B C 1 1\n", "s.txt:1: neighbour: no target \"B\" above this line"},
      {"colour red\n", "s.txt:1: unknown or incomplete line \"colour\""},
      {"# only a comment\n", "s.txt: the scene has no target"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseScene(c.text, "s.txt").error, c.error);
  }
}

TEST(Scene, AByteOrderMarkIsNoPartOfTheFirstLine) {
  const SceneResult r = ParseScene("\xEF\xBB\xBFmodel TS30\r\ntarget A xyz 1 2 3\r\n", "s.txt");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.scene.model, "TS30");
  ASSERT_EQ(r.scene.targets.size(), 1u);
}

TEST(Scene, PolarAndCoordinateTargetsAgree) {
  const SceneResult r = ParseScene(
      "station 0 0 0\ninstrument-height 0\nrefraction 1\n"
      "target A xyz 100 100 0\n"
      "target B polar 45.0000 90.0000 141.42135623731\n",
      "s");
  ASSERT_EQ(r.error, "");
  SimInstrument in(r.scene, Profile::Tps1200, "TS30");
  const Prism& a = in.prisms()[0];
  const Prism& b = in.prisms()[1];
  EXPECT_NEAR(a.azimuth, b.azimuth, 1e-12);
  EXPECT_NEAR(a.zenith, b.zenith, 1e-12) << "refraction 1 cancels the curvature";
  EXPECT_NEAR(a.slope, b.slope, 1e-6);
}

// Heights of xyz targets are above the curved level surface: a target at
// the instrument's height and d away is seen (1 − k)·d/2R below the
// horizon, and the distance is the chord.
TEST(Scene, CurvatureAndRefractionLowerFarTargets) {
  const struct {
    const char* refraction;
    double k;
  } cases[] = {{"", 0.13}, {"refraction 0\n", 0}, {"refraction 0.2\n", 0.2}};
  constexpr double kR = 6371000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refraction);
    const SceneResult r =
        ParseScene(std::string("station 0 0 0\ninstrument-height 1.5\n") + c.refraction +
                       "target FAR xyz 2000 0 0 height=1.5\ntarget NEAR xyz 0 20 0 height=1.5\n",
                   "s");
    ASSERT_EQ(r.error, "");
    SimInstrument in(r.scene, Profile::Tps1200, "TS30");
    const Prism& far = in.prisms()[0];
    EXPECT_NEAR((far.zenith - kPi / 2) * kSecondsPerRadian, (1 - c.k) * 2000 / (2 * kR) * kSecondsPerRadian,
                0.01);
    EXPECT_NEAR(far.slope, std::hypot(2000.0, 2000.0 * 2000 / (2 * kR)), 1e-6);
    EXPECT_NEAR((in.prisms()[1].zenith - kPi / 2) * kSecondsPerRadian, 0, 0.5) << "hardly at 20 m";
  }
}

TEST(Scene, MissingFileIsReported) {
  EXPECT_EQ(LoadScene("/no/such/scene.txt").error, "/no/such/scene.txt: cannot read the scene file");
}

}  // namespace
}  // namespace qzv::sim
