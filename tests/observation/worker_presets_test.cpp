// Stations observed under a standard's preset: the railway CPⅢ preset
// catches a face-dependent distance error that the grade rows let pass, and
// an automatic aiming that did not end on the target's prism is never taken
// for a reading.

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/text.h"
#include "meas_fixture.h"
#include "station/checks.h"
#include "station/directions.h"
#include "station/presets.h"

namespace qzv::meas_test {
namespace {

// A quiet instrument (0.2″ angles, 0.1 mm distances) so that only what a
// test plants can fail; T4 reads 1.5 mm longer in face right.
sim::Scene Cp3Scene() {
  sim::Scene scene = SceneWithoutNeighbour();
  scene.angleSigma = 0.2;
  scene.edmA = 0.1;
  scene.edmB = 0;
  for (sim::SceneTarget& t : scene.targets) {
    if (t.name == "T4") {
      t.faceRightOffset = 1.5;
    }
  }
  return scene;
}

int SetNumber(const ProgressText& p) {
  return StrToIntX(p.sets.substr(0, p.sets.find('/')));
}

// The station's six targets, each direction, zenith and one distance
// reading a face, in the sets the limits ask for.
void Prepare(SimStation& s, const PresetLimits& values) {
  s.doc.limits = values.limits;
  s.doc.extraLimits = values.extra;
  s.doc.checkMode = CheckMode::automatic;
  s.AddSets(1, DemoTargets("111"));
  s.doc.task.SetCount(values.limits.dirSets);
  s.LearnFromScene();
}

TEST(WorkerPresets, Cp3FlagsAFaceDistanceDifferenceAndObservesItAgain) {
  const TolerancePreset* cp3 = FindPreset(BuiltInPresets(), "tb10601-cp3-1");
  ASSERT_NE(cp3, nullptr);
  SimStation s(Cp3Scene());
  Prepare(s, cp3->values);
  ASSERT_EQ(s.doc.task.Count(), 3);
  // The error goes once the original sets are done.
  std::atomic<bool> mended{false};
  s.host.onProgress = [&](const ProgressText& p) {
    if (SetNumber(p) > 3 && !mended) {
      s.Sim().FindPrism("T4")->faceRightOffset = 0;
      mended = true;
    }
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(60000)));
  EXPECT_EQ(s.host.Count(s.host.messages, std::string(kSupplementaryMessage)), 1);
  for (int set = 0; set < 3; ++set) {
    SCOPED_TRACE(set);
    const TgeneralSurvey& t4 = s.doc.data[static_cast<std::size_t>(set)].points[3];
    EXPECT_EQ(t4.distFlag, kFlagOutOfTolerance);
    EXPECT_EQ(t4.dirFlag, kFlagNormal);
  }
  // One zenith/distance set of T4 for each failing pointing.
  ASSERT_EQ(s.doc.task.Count(), 6);
  for (int set = 3; set < 6; ++set) {
    EXPECT_EQ(s.doc.task.Sets()[static_cast<std::size_t>(set)], (TaskSet{"0,1,1", "T4,011,1.5000,1"}));
  }
  s.worker->Continue();
  ASSERT_TRUE(s.worker->WaitFinished(std::chrono::seconds(60)));
  ASSERT_EQ(s.doc.data.size(), 6u);
  for (std::size_t set = 3; set < 6; ++set) {
    ASSERT_EQ(s.doc.data[set].points.size(), 1u);
    EXPECT_EQ(s.doc.data[set].points[0].distFlag, kFlagNormal);
  }
  EXPECT_TRUE(CheckStation(s.doc.data, s.doc.limits, false, s.doc.extraLimits).passed());
  EXPECT_EQ(s.host.Count(s.host.messages, "完成任务!"), 1);
}

TEST(WorkerPresets, TheGradeRowLetsTheSameStationPass) {
  SimStation s(Cp3Scene());
  PresetLimits row{ApplyGradeDefaults({}, 2), {}};
  row.limits.dirSets = 3;
  Prepare(s, row);
  ASSERT_TRUE(s.Run());
  EXPECT_EQ(s.host.Count(s.host.messages, std::string(kSupplementaryMessage)), 0);
  EXPECT_EQ(s.doc.task.Count(), 3);
  ASSERT_EQ(s.doc.data.size(), 3u);
  for (const Tgeneral1Set& set : s.doc.data) {
    const TgeneralSurvey& t4 = set.points[3];
    EXPECT_EQ(t4.distFlag, kFlagNormal);
    // The planted difference is there; only the grade row does not look at it.
    EXPECT_NEAR((t4.values[5] - t4.values[2]) * 1000, 1.5, 0.5);
  }
}

// ------------------------------------------------------------- aiming

TEST(WorkerPresets, AnAimingThatEndsOnAnotherPrismIsNeverAReading) {
  struct Case {
    const char* name;
    const char* code;
    int strays;  // aimings at T2 that lock on T4 (0: every one)
    bool hidden;
    std::size_t rejectedQuestions;
  };
  const Case cases[] = {
      {"wrong prism once, distance first", "111", 1, false, 0},
      {"wrong prism once, angles only", "110", 1, false, 0},
      {"wrong prism every time", "111", 0, false, 2},
      {"no target (8710)", "111", 0, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Scene scene = SceneWithoutNeighbour();
    std::vector<sim::Fault> faults;
    if (c.hidden) {
      for (sim::SceneTarget& t : scene.targets) {
        t.hidden = t.hidden || t.name == "T2";
      }
    } else {
      sim::Fault stray;
      stray.kind = sim::Fault::Kind::Stray;
      stray.target = "T2";
      stray.to = "T4";
      stray.count = c.strays;
      faults.push_back(stray);
    }
    SimStation s(scene, faults);
    s.doc.limits.checkClosing = 0;
    s.AddSets(1, {TargetLine("T1", c.code), TargetLine("T2", c.code), TargetLine("T4", c.code)});
    s.LearnFromScene();
    s.host.rejectedAnswer = RejectedAnswer::skip;
    ASSERT_TRUE(s.Run());
    EXPECT_EQ(s.host.Count(s.host.yesNoQuestions, "点学习的位置差异"), 0);
    ASSERT_EQ(s.host.rejectedQuestions.size(), c.rejectedQuestions);
    if (c.rejectedQuestions > 0) {
      EXPECT_NE(s.host.rejectedQuestions[0].find("目标 T2 连续5次测量不合格!"), std::string::npos);
    }
    const TgeneralSurvey& t2 = s.doc.data[0].points[1];
    const TgeneralSurvey& t4 = s.doc.data[0].points[2];
    if (c.rejectedQuestions > 0) {
      EXPECT_EQ(t2.dirFlag, kFlagDiscarded);
      EXPECT_EQ(t2.values[0], 0);
    } else {
      EXPECT_EQ(t2.dirFlag, kFlagNormal);
      // T2's own direction, not T4's (which lies well over 90° away).
      const double apart = AngleDifference(DmsToRad(t2.values[0]), DmsToRad(t4.values[0]));
      EXPECT_GT(std::fabs(apart), 1.0);
      const sim::Prism* p2 = s.Sim().FindPrism("T2");
      const double off = AngleDifference(DmsToRad(t2.values[0]), p2->azimuth - scene.orientation);
      EXPECT_LT(std::fabs(off) * kSecondsPerRadian, 30);
    }
  }
}

}  // namespace
}  // namespace qzv::meas_test
