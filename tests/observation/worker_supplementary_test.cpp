// The check after the last set: a planted outlier becomes a supplementary
// set that the operator confirms and the worker observes in the same run.

#include <gtest/gtest.h>

#include <atomic>

#include "meas_fixture.h"
#include "observation/meas_steps.h"
#include "station/checks.h"
#include "station/reobs.h"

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

// Two sets with T4 moved by 20″ during set 2: with so few sets every set
// is observed again whole, and those tasks end on the start target where the
// observed sets closed. In manual check mode the operator makes the same
// tasks in the check form after the last set. The operator continues at the
// confirmation; any other hold (a set that cannot find its targets) ends.
TEST(WorkerSupplementary, WholeSetsObservedAgainCloseOnceAndTheStationPasses) {
  for (const CheckMode mode : {CheckMode::automatic, CheckMode::manual}) {
    SCOPED_TRACE(mode == CheckMode::automatic ? "自动" : "人工");
    SimStation s(SceneWithoutNeighbour());
    s.doc.checkMode = mode;
    s.AddSets(2, DemoTargets("100"));
    s.LearnFromScene();
    std::atomic<int> shifted{0};
    s.host.onProgress = [&](const ProgressText& p) {
      if (p.sets == "2/2" && shifted == 0) {
        s.Sim().FindPrism("T4")->azimuth += kPlanted;
        shifted = 1;
      } else if (p.sets == "3/4" && shifted == 1) {
        s.Sim().FindPrism("T4")->azimuth -= kPlanted;
        shifted = 2;
      }
    };
    s.host.onCheckForm = [&](const CheckFormRequest& request) {
      CheckFormResult result;
      if (request.setIndex == -1 && s.doc.data.size() == 2) {
        // The form looks at the values the check has just flagged.
        result.pendingSets =
            StationReobsTasks(s.doc.pointNames, s.doc.data, CheckStation(s.doc.data, request.limits, true));
        result.confirmed = true;
      }
      return result;
    };
    std::atomic<bool> confirmation{false};
    s.host.onMessage = [&](const std::string& text) {
      if (text == kSupplementaryMessage) {
        confirmation = true;
      }
    };
    ASSERT_TRUE(s.Start());
    int otherHolds = 0;
    while (!s.worker->Finished()) {
      if (!s.worker->WaitHeld(std::chrono::milliseconds(60000))) {
        continue;
      }
      if (confirmation.exchange(false)) {
        s.worker->Continue();
      } else {
        ++otherHolds;
        s.worker->End();
      }
    }
    ASSERT_TRUE(s.worker->WaitFinished(std::chrono::seconds(60)));
    EXPECT_EQ(otherHolds, 0);
    EXPECT_EQ(s.host.Count(s.host.messages, kUnlearnedMessage), 0);
    EXPECT_EQ(s.host.Count(s.host.messages, std::string(kSupplementaryMessage)), 1);
    ASSERT_EQ(s.doc.task.Count(), 4);
    for (int added : {2, 3}) {
      const TaskSet& task = s.doc.task.Sets()[static_cast<std::size_t>(added)];
      ASSERT_EQ(task.size(), 8u) << "task " << added;
      EXPECT_EQ(task.front(), "7,0,0");
      EXPECT_EQ(task.back().substr(0, 3), "T1,");
    }
    ASSERT_EQ(s.doc.data.size(), 4u);
    const Tgeneral1Set& normal = s.doc.data[0];
    ASSERT_EQ(normal.points.size(), 7u);  // six targets and the closing pointing
    for (std::size_t k = 2; k < 4; ++k) {
      const Tgeneral1Set& again = s.doc.data[k];
      EXPECT_EQ(again.setFlag, 0) << "set " << k;
      ASSERT_EQ(again.points.size(), normal.points.size()) << "set " << k;
      for (std::size_t i = 0; i < normal.points.size(); ++i) {
        EXPECT_EQ(again.points[i].pntIndex, normal.points[i].pntIndex) << "set " << k << " pointing " << i;
        EXPECT_EQ(again.points[i].dirCount, normal.points[i].dirCount);
        EXPECT_EQ(again.points[i].zenCount, normal.points[i].zenCount);
        EXPECT_EQ(again.points[i].distCount, normal.points[i].distCount);
      }
    }
    const StationCheck check = CheckStation(s.doc.data, s.doc.limits, false);
    EXPECT_TRUE(check.passed()) << check.findings.size() << " findings";
    EXPECT_EQ(s.host.Count(s.host.messages, "完成任务!"), 1);
  }
}

}  // namespace
}  // namespace qzv::meas_test
