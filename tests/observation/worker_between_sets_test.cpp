// The operator's commands while the worker is held between the steps of a
// set's end and the start of the next set: a set already backed up is
// abandoned in the station data and in its backup piece, and nothing is
// observed into an entry that was not prepared.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "meas_fixture.h"
#include "station/station_file.h"

namespace qzv::meas_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

StringList ThreeTargets() {
  return {TargetLine("T1", "111"), TargetLine("T2", "111"), TargetLine("T4", "111")};
}

std::vector<int> SetFlags(const TstnSurveydata& data) {
  std::vector<int> flags;
  for (const Tgeneral1Set& set : data) {
    flags.push_back(set.setFlag);
  }
  return flags;
}

int PointingsOf(ScriptedHost& host, const std::string& sets) {
  std::lock_guard<std::mutex> lock(host.logMutex);
  int n = 0;
  for (const ProgressText& p : host.progress) {
    n += p.sets == sets ? 1 : 0;
  }
  return n;
}

// The set flags of the station rebuilt from the run folder's pieces.
std::vector<int> BackedUpFlags(const std::string& runFolder) {
  const auto rebuilt = RebuildStationFromBackup(runFolder);
  EXPECT_TRUE(rebuilt.ok()) << rebuilt.error;
  const auto station = LinesToStation(rebuilt.value, false);
  EXPECT_TRUE(station.ok()) << station.error;
  return SetFlags(station.value.data);
}

TEST(WorkerBetweenSets, CancelWhileHeldBeforeTheBackupDiscardsTheSet) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(3, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  // Paused once set 2 is observed in both faces: the worker stands at the
  // check point before its backup.
  s.host.afterStep = [&] {
    if (!pressed && s.doc.data.size() == 2 && s.doc.data[1].endTime != 0 && !pressed.exchange(true)) {
      s.Worker().Pause();
    }
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(20000)));
  s.worker->CancelSet();
  ASSERT_TRUE(s.worker->WaitFinished(seconds(60)));

  EXPECT_EQ(SetFlags(s.doc.data), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(PointingsOf(s.host, "3/3"), 6);
  EXPECT_EQ(BackedUpFlags(s.doc.recording.backupDir), (std::vector<int>{0, 255, 0}));
}

TEST(WorkerBetweenSets, RepeatSetWhileHeldBeforeTheNextSetObservesItAgainIntoANewEntry) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(2, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  // Paused during the check after the last set: held before "进入下测回".
  s.host.onStatus = [&](const std::string& status) {
    if (status == "限差检查" && !pressed.exchange(true)) {
      s.Worker().Pause();
    }
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(20000)));
  s.worker->RepeatSet();
  ASSERT_TRUE(s.worker->WaitFinished(seconds(60)));

  EXPECT_EQ(SetFlags(s.doc.data), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(PointingsOf(s.host, "2/2"), 12);
  for (const TgeneralSurvey& p : s.doc.data.back().points) {
    EXPECT_NE(p.values[0], 0);
  }
  EXPECT_EQ(BackedUpFlags(s.doc.recording.backupDir), (std::vector<int>{0, 255, 0}));
}

TEST(WorkerBetweenSets, RepeatSetBeforeAnySetIsPreparedObservesTheTask) {
  SimStation s(SceneWithoutNeighbour());
  s.AddSets(1, ThreeTargets());
  s.LearnFromScene();
  std::atomic<bool> pressed{false};
  s.host.onStatus = [&](const std::string& status) {
    if (status == "测量准备" && !pressed.exchange(true)) {
      s.Worker().Pause();
    }
  };
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.worker->WaitHeld(std::chrono::milliseconds(20000)));
  s.worker->RepeatSet();
  ASSERT_TRUE(s.worker->WaitFinished(seconds(60)));

  EXPECT_EQ(SetFlags(s.doc.data), (std::vector<int>{0}));
  EXPECT_EQ(PointingsOf(s.host, "1/1"), 6);
  EXPECT_TRUE(s.doc.recording.stationSaved);
}

}  // namespace
}  // namespace qzv::meas_test
