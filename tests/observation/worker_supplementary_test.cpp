// The check after the last set: a planted outlier becomes a supplementary
// set that the operator confirms and the worker observes in the same run.

#include <gtest/gtest.h>

#include <atomic>

#include "meas_fixture.h"
#include "station/checks.h"

namespace qzv::meas_test {
namespace {

constexpr double kPlanted = 20 / kSecondsPerRadian;  // rad

// Four sets in automatic check mode with T4 moved by 20″ during set 3
// (shifted counts the moves).
void PlantOutlier(SimStation& s, std::atomic<int>& shifted) {
  s.doc.checkMode = CheckMode::automatic;
  s.AddSets(4, DemoTargets("100"));
  s.LearnFromScene();
  s.host.onProgress = [&](const ProgressText& p) {
    if (p.sets == "3/4" && shifted == 0) {
      s.Sim().FindPrism("T4")->azimuth += kPlanted;
      shifted = 1;
    } else if (p.sets == "4/4" && shifted == 1) {
      s.Sim().FindPrism("T4")->azimuth -= kPlanted;
      shifted = 2;
    }
  };
}

// Observes the planted outlier; the operator answers the confirmation with
// "继续" or "结束".
void ObserveWithOutlier(SimStation& s, bool observeSupplementary) {
  std::atomic<int> shifted{0};
  PlantOutlier(s, shifted);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(60000)));
  EXPECT_EQ(s.host.Count(s.host.messages, std::string(kSupplementaryMessage)), 1);
  EXPECT_EQ(s.host.beeps, 2);
  if (observeSupplementary) {
    s.worker->Continue();
  } else {
    s.worker->End();
  }
  ASSERT_TRUE(s.worker->WaitFinished(std::chrono::seconds(60)));
}

TEST(WorkerSupplementary, PlantedOutlierIsObservedAgainAndTheStationPasses) {
  SimStation s(SceneWithoutNeighbour());
  ObserveWithOutlier(s, true);
  ASSERT_EQ(s.doc.task.Count(), 5);
  EXPECT_EQ(s.doc.display.setCountCaption, "/5个测回");
  const TaskSet& added = s.doc.task.Sets()[4];
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[1].substr(0, 3), "T1,");
  EXPECT_EQ(added[2].substr(0, 3), "T4,");
  ASSERT_EQ(s.doc.data.size(), 5u);
  EXPECT_EQ(s.doc.data[2].points[3].dirFlag, kFlagOutOfTolerance);
  const StationCheck check = CheckStation(s.doc.data, s.doc.limits, false);
  EXPECT_TRUE(check.passed()) << check.findings.size() << " findings";
  EXPECT_EQ(s.host.Count(s.host.messages, "完成任务!"), 1);
}

TEST(WorkerSupplementary, EndAtTheConfirmationSavesWithoutTheSupplementarySet) {
  SimStation s(SceneWithoutNeighbour());
  ObserveWithOutlier(s, false);
  EXPECT_EQ(s.doc.data.size(), 4u);
  EXPECT_TRUE(s.doc.recording.stationSaved);
  for (const Tgeneral1Set& set : s.doc.data) {
    EXPECT_EQ(set.setFlag, 0);
  }
}

// The command line's loop: "继续" at the confirmation, "结束" at any other
// hold. A hold that still looked held after "继续" made it end the station
// without the supplementary set, nearly every run.
TEST(WorkerSupplementary, ContinueAtTheConfirmationIsNeverTakenForTheSameHold) {
  constexpr int kRuns = 12;
  for (int run = 0; run < kRuns; ++run) {
    SimStation s(SceneWithoutNeighbour());
    std::atomic<int> shifted{0};
    PlantOutlier(s, shifted);
    std::atomic<bool> confirmation{false};
    s.host.onMessage = [&](const std::string& text) {
      if (text == kSupplementaryMessage) {
        confirmation = true;
      }
    };
    ASSERT_TRUE(s.Start());
    int holds = 0;
    bool endedByLoop = false;
    while (!s.worker->Finished()) {
      if (!s.worker->WaitHeld(std::chrono::milliseconds(60000))) {
        continue;
      }
      ++holds;
      if (confirmation.exchange(false)) {
        s.worker->Continue();
      } else {
        endedByLoop = true;
        s.worker->End();
      }
    }
    ASSERT_TRUE(s.worker->WaitFinished(std::chrono::seconds(60)));
    EXPECT_EQ(holds, 1) << "run " << run;
    EXPECT_FALSE(endedByLoop) << "run " << run;
    ASSERT_EQ(s.doc.data.size(), 5u) << "run " << run;
    EXPECT_EQ(s.doc.data[4].setFlag, 0) << "run " << run;
  }
}

}  // namespace
}  // namespace qzv::meas_test
