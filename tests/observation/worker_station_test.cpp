// A whole station observed by the worker through the real driver against
// the in-process simulator.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "meas_fixture.h"
#ifndef _WIN32
#include "sim/pty_host.h"
#endif
#include "station/directions.h"
#include "station/station_file.h"
#include "station/zeniths.h"

namespace qzv::meas_test {
namespace {

namespace fs = std::filesystem;

std::string FindRunFolder(const std::string& project) {
  for (const auto& day : fs::directory_iterator(fs::path(project) / "SVYBAK")) {
    if (!day.is_directory()) {
      continue;
    }
    for (const auto& run : fs::directory_iterator(day.path())) {
      if (run.is_directory()) {
        return run.path().string();
      }
    }
  }
  return {};
}

double Seconds(double dms) {
  return DmsToRad(dms) * kSecondsPerRadian;
}

TEST(WorkerStation, FullAutomaticStationMatchesTheScene) {
  SimStation s(SceneWithoutNeighbour());
  s.doc.checkMode = CheckMode::automatic;
  s.AddSets(4, DemoTargets());
  s.LearnFromScene();
  ASSERT_TRUE(s.Run());

  ASSERT_EQ(s.doc.data.size(), 4u);
  EXPECT_EQ(s.host.rejectedQuestions.size(), 0u);
  EXPECT_EQ(s.host.Count(s.host.messages, "完成任务!"), 1);
  EXPECT_EQ(s.doc.display.svyButton, "开始");
  EXPECT_EQ(s.doc.display.status, "测量就绪");
  EXPECT_TRUE(s.doc.recording.stationSaved);
  const double orientation = s.scene.orientation;
  for (std::size_t k = 0; k < s.doc.data.size(); ++k) {
    SCOPED_TRACE("set " + std::to_string(k + 1));
    const Tgeneral1Set& set = s.doc.data[k];
    EXPECT_EQ(set.setFlag, 0);
    ASSERT_EQ(set.points.size(), 7u);  // six targets and the closing pointing
    EXPECT_GT(set.endTime, set.startTime - 1e-9);
    EXPECT_NEAR(set.temperature, s.scene.temperature, 0.5);
    for (std::size_t i = 0; i < 6; ++i) {
      const TgeneralSurvey& p = set.points[i];
      const sim::Prism* prism = s.Sim().FindPrism(s.doc.pointNames[static_cast<std::size_t>(p.pntIndex)]);
      ASSERT_NE(prism, nullptr);
      SCOPED_TRACE(prism->name);
      ASSERT_EQ(p.values.size(), 9u);
      const double left = p.values[0];
      const double right = p.values[4];
      const double mean = MeanDirection(left, right);
      const double expected = RadToDms(NormalizeAngle(prism->azimuth - orientation));
      EXPECT_NEAR(AngleDifference(DmsToRad(mean), DmsToRad(expected)) * kSecondsPerRadian, 0, 4);
      EXPECT_NEAR(TwoC(left, right), 2 * s.scene.collimation / std::sin(prism->zenith), 5);
      EXPECT_NEAR(IndexError(p.values[1], p.values[5]), s.scene.indexError, 5);
      EXPECT_NEAR(Seconds(p.values[1]) - s.scene.indexError, prism->zenith * kSecondsPerRadian, 5);
      for (std::size_t r : {2u, 3u, 6u, 7u}) {
        EXPECT_NEAR(p.values[r] + prism->prismConstant / 1000, prism->slope, 0.006) << "reading " << r;
      }
      EXPECT_EQ(p.distFlag, 0);
    }
  }

  const std::string stationFile = s.doc.recording.stationFile;
  ASSERT_FALSE(stationFile.empty());
  EXPECT_EQ(fs::path(stationFile).filename().string(), "A");
  const auto saved = LoadStationFile(stationFile, false);
  ASSERT_TRUE(saved.ok()) << saved.error;
  const std::string run = FindRunFolder(s.folder.str());
  ASSERT_FALSE(run.empty());
  const auto rebuilt = RebuildStationFromBackup(run);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
  const auto fromBackup = LinesToStation(rebuilt.value, false);
  ASSERT_TRUE(fromBackup.ok()) << fromBackup.error;
  ASSERT_EQ(fromBackup.value.data.size(), saved.value.data.size());
  for (std::size_t k = 0; k < saved.value.data.size(); ++k) {
    ASSERT_EQ(fromBackup.value.data[k].points.size(), saved.value.data[k].points.size());
    for (std::size_t i = 0; i < saved.value.data[k].points.size(); ++i) {
      const auto& a = saved.value.data[k].points[i].values;
      const auto& b = fromBackup.value.data[k].points[i].values;
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t v = 0; v < a.size(); ++v) {
        EXPECT_NEAR(a[v], b[v], 1e-9) << "set " << k << " point " << i << " value " << v;
      }
    }
  }
  EXPECT_TRUE(fs::exists(fs::path(s.folder.str()) / "COORDLIB.TXT"));
}

#ifndef _WIN32  // pseudo-terminals are POSIX only
TEST(WorkerStation, ObservesThroughASerialDeviceOnAPseudoTerminal) {
  SimStation s(SceneWithoutNeighbour());
  sim::PtyHost pty;
  ASSERT_EQ(pty.Open(), "");
  sim::SimOptions options;
  options.scene = s.scene;
  options.timeScale = 0;
  std::string err;
  std::unique_ptr<sim::Simulator> simulator = sim::Simulator::Create(options, err);
  ASSERT_TRUE(simulator) << err;
  std::unique_ptr<BytePort> port = pty.TakeHostPort();
  std::atomic<bool> stop{false};
  std::thread serve([&] { simulator->Serve(*port, stop); });

  InstrumentParams params{"Leica", "TS30", "", 0, 0, kModeAutomatic};
  CommParams comm;
  comm.port = pty.DevicePath();
  comm.timeoutSec = 2;
  ConnectOptions connect;
  connect.prompts = &s.host;
  EXPECT_EQ(ConnectInstrument(s.instrument, params, comm, connect), "");
  SelectMeasureMode(*s.instrument, kModeAutomatic);
  s.AddSets(2, DemoTargets("111"));
  s.LearnFromScene();
  const bool finished = s.Run(std::chrono::seconds(60));
  s.worker.reset();
  s.instrument->Disconnect();
  stop = true;
  serve.join();

  ASSERT_TRUE(finished);
  ASSERT_EQ(s.doc.data.size(), 2u);
  for (const Tgeneral1Set& set : s.doc.data) {
    EXPECT_EQ(set.setFlag, 0);
    for (const TgeneralSurvey& p : set.points) {
      EXPECT_NE(p.values[0], 0);
    }
  }
  EXPECT_GT(simulator->RequestCount(), 0);
  EXPECT_TRUE(s.host.rejectedQuestions.empty());
}
#endif

}  // namespace
}  // namespace qzv::meas_test
