// Observation modes: the mode switch and its target recognition rule, and
// how manual, pull and automatic measurement differ in the worker.

#include <gtest/gtest.h>

#include "meas_fixture.h"
#include "station/directions.h"

namespace qzv::meas_test {
namespace {

StringList ThreeTargets(const std::string& code = "111") {
  return {TargetLine("T1", code), TargetLine("T2", code), TargetLine("T4", code)};
}

TEST(Modes, RecognitionFollowsTheMode) {
  SimStation s(SceneWithoutNeighbour());
  struct Step {
    std::uint8_t mode;
    bool atr;
  };
  for (const Step& step : {Step{kModeAutomatic, true}, Step{kModeFetch, false}, Step{kModeAutomatic, true},
                           Step{kModeManual, false}}) {
    SCOPED_TRACE(static_cast<int>(step.mode));
    SelectMeasureMode(*s.instrument, step.mode);
    EXPECT_EQ(s.instrument->measureMode, step.mode);
    EXPECT_EQ(s.instrument->GetATR(), step.atr);
  }
}

TEST(Modes, OperatorAimsBelowAutomaticAndAtHandAimedTargets) {
  EXPECT_TRUE(OperatorAims(kModeManual, "1"));
  EXPECT_TRUE(OperatorAims(kModeFetch, "1"));
  EXPECT_FALSE(OperatorAims(kModeAutomatic, "1"));
  EXPECT_TRUE(OperatorAims(kModeAutomatic, "="));
}

TEST(Modes, ManualEntryAsksToAimAtEveryPointingAndReadsTheInstrument) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    bool atmosphereRead;
  };
  for (const Case& c : {Case{"手输", kModeManual, false}, Case{"拉取", kModeFetch, true}}) {
    SCOPED_TRACE(c.name);
    SimStation s(SceneWithoutNeighbour(), {}, c.mode);
    s.AddSets(1, ThreeTargets());
    s.host.onAim = [&](const std::string& text) { s.AimByHand(text); };
    ASSERT_TRUE(s.Run());
    ASSERT_EQ(s.host.aims.size(), 6u);
    EXPECT_EQ(s.host.aims[0], "正镜 测量 方向值 天顶距 距离\r照准 T1 点后按 OK !");
    EXPECT_EQ(s.host.aims[3], "倒镜 测量 方向值 天顶距 距离\r照准 T4 点后按 OK !");
    EXPECT_TRUE(s.host.inputs.empty());  // nothing typed: the instrument measured
    EXPECT_EQ(s.instrument->measureMode, c.mode);
    ASSERT_EQ(s.doc.data.size(), 1u);
    const Tgeneral1Set& set = s.doc.data[0];
    for (const TgeneralSurvey& p : set.points) {
      const sim::Prism* prism = s.Sim().FindPrism(s.doc.pointNames[static_cast<std::size_t>(p.pntIndex)]);
      ASSERT_NE(prism, nullptr);
      EXPECT_NEAR(p.values[2], prism->slope, 0.01);
      EXPECT_NEAR(AngleDifference(DmsToRad(MeanDirection(p.values[0], p.values[3])), prism->azimuth) *
                      kSecondsPerRadian,
                  0, 5);
    }
    EXPECT_EQ(set.temperature != 0, c.atmosphereRead);
  }
}

TEST(Modes, HandAimedTargetInAutomaticMeasurementPromptsInBothFaces) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, {TargetLine("T1", "111"), TargetLine("T2", "111", 1.5, "="), TargetLine("T4", "111")});
  s.LearnFromScene();
  s.host.onAim = [&](const std::string& text) { s.AimByHand(text); };
  ASSERT_TRUE(s.Run());
  ASSERT_EQ(s.host.aims.size(), 2u);
  EXPECT_NE(s.host.aims[0].find("照准 T2 点后按 OK !"), std::string::npos);
  EXPECT_EQ(s.host.aims[1].rfind("倒镜", 0), 0u);
  EXPECT_TRUE(s.instrument->GetATR());  // switched off for the distance only
  EXPECT_EQ(s.instrument->measureMode, kModeAutomatic);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
}

TEST(Modes, PullModeNeedsNoLearnedPositions) {
  SimStation s(SceneWithoutNeighbour(), {}, kModeFetch);
  s.AddSets(1, ThreeTargets("110"));
  s.host.onAim = [&](const std::string& text) { s.AimByHand(text); };
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.doc.learnGrid.DataRowCount(), 0);  // nothing imported
  EXPECT_EQ(s.host.Count(s.host.messages, "还有点不能找到目标"), 0);
  EXPECT_EQ(s.doc.data[0].setFlag, 0);
}

}  // namespace
}  // namespace qzv::meas_test

namespace qzv::meas_test {
namespace {

// A host with a simulated operator finds the target and face in the prompt.
TEST(Modes, AimPromptNamesTheTargetAndTheFace) {
  const struct {
    bool left, dir, zen, dist;
    const char* name;
  } cases[] = {{true, true, true, true, "T1"},
               {false, true, false, false, "P-12"},
               {true, false, false, true, "测点 3"},
               {false, false, true, false, "照准"}};
  for (const auto& c : cases) {
    const std::string text = AimPromptText(c.left, c.dir, c.zen, c.dist, c.name);
    const std::optional<AimRequest> request = ParseAimPrompt(text);
    ASSERT_TRUE(request.has_value()) << text;
    EXPECT_EQ(request->target, c.name);
    EXPECT_EQ(request->faceLeft, c.left);
  }
  for (const char* other :
       {"", "完成任务!", "正镜 测量 方向值  \r照准  点后按 OK !", "照准 T1 点后按 OK !"}) {
    EXPECT_FALSE(ParseAimPrompt(other).has_value()) << other;
  }
}

}  // namespace
}  // namespace qzv::meas_test
