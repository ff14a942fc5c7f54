// A measurement killed between two sets leaves a run folder from which the
// finished sets are rebuilt.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "meas_fixture.h"
#include "observation/backup.h"
#include "station/station_file.h"

namespace qzv::meas_test {
namespace {

namespace fs = std::filesystem;

// Runs in the child process: observes until set 3 starts, then dies.
[[noreturn]] void ObserveAndDie(const std::string& project) {
  SimStation s(SceneWithoutNeighbour());
  s.doc.recording.projectDir = project;
  s.AddSets(4, DemoTargets("111"));
  s.LearnFromScene();
  s.host.onProgress = [](const ProgressText& p) {
    if (p.sets == "3/4") {
      kill(getpid(), SIGKILL);
    }
  };
  s.Run();
  _exit(3);  // not reached when the kill came
}

TEST(WorkerCrash, KilledAfterSetTwoRestoresExactlySetsOneAndTwo) {
  TempFolder project;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ObserveAndDie(project.str());
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  std::string run;
  for (const auto& day : fs::directory_iterator(project.path() / "SVYBAK")) {
    if (day.is_directory()) {
      for (const auto& r : fs::directory_iterator(day.path())) {
        run = r.path().string();
      }
    }
  }
  ASSERT_FALSE(run.empty());
  EXPECT_FALSE(fs::exists(project.path() / "SURVEY" / "A"));  // never saved normally

  RecordingState state;
  state.projectDir = project.str();
  const PathResult restored = RestoreFromBackup(state, run, std::tm{});
  ASSERT_TRUE(restored.ok()) << restored.error;
  const auto station = LoadStationFile(restored.path, false);
  ASSERT_TRUE(station.ok()) << station.error;
  ASSERT_EQ(station.value.data.size(), 2u);
  for (const Tgeneral1Set& set : station.value.data) {
    EXPECT_EQ(set.setFlag, 0);
    ASSERT_EQ(set.points.size(), 7u);
    for (const TgeneralSurvey& p : set.points) {
      for (int k = 0; k < 2 * p.ValueCount(); ++k) {
        EXPECT_NE(p.values[static_cast<std::size_t>(k)], 0) << "value " << k;
      }
    }
  }
}

}  // namespace
}  // namespace qzv::meas_test
