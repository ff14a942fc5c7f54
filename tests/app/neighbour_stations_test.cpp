// Two neighbouring stations as a crew observes them (demo/neighbours): A
// with the simulator inside qzvc, B through tssim on a pseudo-terminal, its
// targets learned from A's coordinate library after one aimed target. Air
// of 28 °C / 965 hPa that B's instrument was never set to, prisms of −30 mm
// and +17.5 mm, sights from 20 m at zenith 70° to 2 km. The reduced
// directions and distances are those of the true geometry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "../sim/tssim_process.h"
#include "cli/command_registry.h"
#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "observe_run.h"
#include "sim/scene.h"
#include "sim/sim_instrument.h"

namespace qzv::cli {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = QZV_NEIGHBOURS_DIR;

// The reduced directions and slope distances against the scene's geometry.
void ExpectTrueGeometry(const std::string& sceneFile, const std::string& out) {
  const sim::SceneResult scene = sim::LoadScene(sceneFile);
  ASSERT_EQ(scene.error, "");
  sim::SimInstrument truth(scene.scene, sim::Profile::Tps1200, "TS30");
  std::string first;
  int targets = 0;
  for (const std::string& line : SplitText(out, "\n")) {
    const StringList f = SplitText(line, ",");
    const sim::Prism* p = f.size() == 10 ? truth.FindPrism(f[0]) : nullptr;
    if (p == nullptr) {
      continue;
    }
    SCOPED_TRACE(sceneFile + " " + line);
    ++targets;
    if (first.empty()) {
      first = f[0];
    }
    const double direction = NormalizeAngle(p->azimuth - truth.FindPrism(first)->azimuth);
    EXPECT_NEAR(AngleDifference(DmsToRad(StrToFloatX(f[1])), direction) * kSecondsPerRadian, 0,
                3 * scene.scene.angleSigma);
    const double edm = (scene.scene.edmA + scene.scene.edmB * p->slope * 1e-3) / 1000;
    EXPECT_NEAR(StrToFloatX(f[5]), p->slope, 0.001 + edm);
  }
  EXPECT_EQ(targets, static_cast<int>(scene.scene.targets.size()));
}

TEST(NeighbourStations, SecondStationThroughTssimLearnsFromTheLibraryAndBothGiveTheTrueGeometry) {
  const fs::path dir = fs::temp_directory_path() / ("qzv-neighbours-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "project");
  fs::create_directories(dir / "config");
  setenv("QZV_CONFIG_DIR", (dir / "config").c_str(), 1);
  const std::string project = (dir / "project").string();
  const std::vector<std::string> field = {"--grade",    "1",   "--temperature", "28",
                                          "--pressure", "965", "--inst-params", kDemo + "/instParam.txt"};

  std::vector<std::string> a = {"--project",
                                project,
                                "--task",
                                kDemo + "/A.tsk",
                                "--sim",
                                kDemo + "/A.scene",
                                "--learn-from-scene",
                                "--instrument-height",
                                "1.55",
                                "--prism-spacing",
                                "0.5"};
  a.insert(a.end(), field.begin(), field.end());
  const ObserveOutcome first = Observe(a);
  ASSERT_EQ(first.code, kExitOk) << first.out << first.err;
  ExpectTrueGeometry(kDemo + "/A.scene", first.out);

  sim::TssimProcess tssim({"--scene", kDemo + "/B.scene", "--time-scale", "0"});
  ASSERT_TRUE(tssim.device().starts_with("/dev/")) << tssim.device();
  std::vector<std::string> b = {"--project",
                                project,
                                "--task",
                                kDemo + "/B.tsk",
                                "--port",
                                tssim.device(),
                                "--inst",
                                "Leica,TS30,24462,2,0,0,3000,1000",
                                "--instrument-height",
                                "1.62"};
  b.insert(b.end(), field.begin(), field.end());
  const ObserveOutcome second = Observe(b);
  EXPECT_EQ(tssim.Stop(), 0);
  ASSERT_EQ(second.code, kExitOk) << second.out << second.err;
  // One target aimed at; the library placed the other six.
  EXPECT_EQ(SplitText(second.out, "(照准测量)").size(), 2u) << second.out;
  EXPECT_THAT(second.out, ::testing::Not(::testing::HasSubstr("点学习的位置差异")));
  ExpectTrueGeometry(kDemo + "/B.scene", second.out);

  unsetenv("QZV_CONFIG_DIR");
  fs::remove_all(dir);
}

// Q stands beside B but A never observed it: the library cannot place it and
// nobody turns the telescope, so Q stays unlearned and the station is not
// observed. Measuring it would have learned Q where the telescope pointed,
// at P800, and recorded P800 a second time under Q's name.
TEST(NeighbourStations, TargetNobodyCanAimAtIsNotLearnedWhereTheTelescopePoints) {
  const fs::path dir = fs::temp_directory_path() / ("qzv-neighbours-q-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "project");
  fs::create_directories(dir / "config");
  setenv("QZV_CONFIG_DIR", (dir / "config").c_str(), 1);
  const std::string project = (dir / "project").string();
  ASSERT_EQ(Observe({"--project", project, "--task", kDemo + "/A.tsk", "--sim", kDemo + "/A.scene",
                     "--learn-from-scene", "--prism-spacing", "0.5"})
                .code,
            kExitOk);
  StringList scene = LoadListIfExists(kDemo + "/B.scene");
  scene.push_back("target Q xyz 1290.000 2480.000 60.000 height=1.500 prism=-30");
  ASSERT_EQ(WriteLinesAtomic((dir / "B.scene").string(), scene), "");
  StringList task = LoadListIfExists(kDemo + "/B.tsk");
  for (std::size_t i = 0; i < task.size(); ++i) {
    if (task[i] == "7,7,7") {
      task[i] = "8,8,8";
    } else if (task[i].starts_with("P2000,")) {
      task.insert(task.begin() + static_cast<std::ptrdiff_t>(++i), "Q,112,1.500,1");
    }
  }
  ASSERT_EQ(WriteLinesAtomic((dir / "B.tsk").string(), task), "");

  sim::TssimProcess tssim({"--scene", (dir / "B.scene").string(), "--time-scale", "0"});
  ASSERT_TRUE(tssim.device().starts_with("/dev/")) << tssim.device();
  const ObserveOutcome second =
      Observe({"--project", project, "--task", (dir / "B.tsk").string(), "--port", tssim.device(), "--inst",
               "Leica,TS30,24462,2,0,0,3000,1000", "--instrument-height", "1.62"});
  tssim.Stop();
  EXPECT_EQ(second.code, kExitFindings) << second.out << second.err;
  EXPECT_THAT(second.out, ::testing::HasSubstr("! Q: not learned"));
  EXPECT_EQ(SplitText(second.out, "(照准测量)").size(), 2u) << "only the target the telescope points at";
  EXPECT_THAT(second.out, ::testing::HasSubstr("还有点不能找到目标"));

  unsetenv("QZV_CONFIG_DIR");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qzv::cli
