// The project's files as qzvc observe meets them: several observations
// into one project at the same time, as two crews sharing a project folder
// (or one started twice) would run them, keep every station file reported,
// every history line and every library section; a project that is not a
// folder, or a library that is one, is named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/coordlib.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/text.h"
#include "observe_run.h"

namespace qzv::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScene =
    "model TS30\nstation 1000 2000 50\ninstrument-height 1.620\ngrade 1\nedm 1 1.5\nerrors 6 9 0\n"
    "seed 5\n"
    "target T1 xyz 1120 2015 52.1 height=1.5\n"
    "target T2 xyz 1010 2350 47.8 height=1.5\n"
    "target T3 xyz 700 2400 60.5 height=1.8\n";

constexpr const char* kTask = "AIR\n1\n5,5,5\nT1,112,1.5,1\nT2,112,1.5,1\nT3,112,1.8,1\n";

constexpr int kRuns = 6;

std::string ReportedStationFile(const std::string& out) {
  for (const std::string& line : SplitText(out, "\n")) {
    if (line.rfind("station file: ", 0) == 0) {
      return line.substr(std::string("station file: ").size());
    }
  }
  return {};
}

TEST(ObserveConcurrently, EveryReportedStationFileHistoryLineAndLibrarySectionIsKept) {
  const fs::path root = fs::temp_directory_path() / ("qzv-concurrent-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "project");
  fs::create_directories(root / "config");
  setenv("QZV_CONFIG_DIR", (root / "config").c_str(), 1);
  ASSERT_EQ(WriteLinesAtomic((root / "scene.txt").string(), SplitText(kScene, "\n")), "");
  ASSERT_EQ(WriteLinesAtomic((root / "AIR.tsk").string(), SplitText(kTask, "\n")), "");
  const std::string project = (root / "project").string();

  std::vector<ObserveOutcome> outcomes(kRuns);
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i) {
    runs.emplace_back([&, i] {
      outcomes[static_cast<std::size_t>(i)] =
          Observe({"--project", project, "--task", (root / "AIR.tsk").string(), "--sim",
                   (root / "scene.txt").string(), "--learn-from-scene", "--grade", "1"});
    });
  }
  for (std::thread& t : runs) {
    t.join();
  }

  std::set<std::string> reported;
  for (const ObserveOutcome& r : outcomes) {
    ASSERT_EQ(r.code, kExitOk) << r.out << r.err;
    const std::string file = ReportedStationFile(r.out);
    ASSERT_FALSE(file.empty()) << r.out;
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    reported.insert(file);
  }
  EXPECT_EQ(reported.size(), static_cast<std::size_t>(kRuns)) << "two runs reported one file";

  // One history line and one run folder per run.
  std::vector<std::string> days;
  for (const auto& e : fs::directory_iterator(root / "project" / "SVYBAK")) {
    days.push_back(e.path().string());
  }
  ASSERT_EQ(days.size(), 1u);
  const StringList history = LoadListIfExists(JoinPath(days[0], "BAKHIST.TXT"));
  EXPECT_EQ(history.size(), static_cast<std::size_t>(kRuns)) << JoinList(history, "\n");
  std::set<std::string> runFolders;
  for (const std::string& line : history) {
    runFolders.insert(SplitText(line, ",")[0]);
  }
  EXPECT_EQ(runFolders.size(), static_cast<std::size_t>(kRuns));

  // One library section per run.
  const CoordinateLibrary lib = ReadCoordinateLibrary(JoinPath(project, "COORDLIB.TXT"));
  ASSERT_TRUE(lib.ok()) << lib.error;
  const auto sections = std::count_if(lib.subNets.begin(), lib.subNets.end(),
                                      [](const TsubNetCoord& s) { return s.name == "AIR"; });
  EXPECT_EQ(sections, kRuns);

  unsetenv("QZV_CONFIG_DIR");
  fs::remove_all(root);
}

// The scene and task of one field, in a fresh folder.
class ObserveField : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qzv-project-files-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "config");
    setenv("QZV_CONFIG_DIR", (root_ / "config").c_str(), 1);
    ASSERT_EQ(WriteLinesAtomic((root_ / "scene.txt").string(), SplitText(kScene, "\n")), "");
    ASSERT_EQ(WriteLinesAtomic((root_ / "AIR.tsk").string(), SplitText(kTask, "\n")), "");
  }
  void TearDown() override {
    unsetenv("QZV_CONFIG_DIR");
    fs::remove_all(root_);
  }
  ObserveOutcome ObserveInto(const fs::path& project) const {
    return Observe({"--project", project.string(), "--task", (root_ / "AIR.tsk").string(), "--sim",
                    (root_ / "scene.txt").string(), "--learn-from-scene", "--grade", "1"});
  }
  fs::path root_;
};

TEST_F(ObserveField, AProjectThatIsAFileIsNamedAsNotADirectory) {
  ASSERT_EQ(WriteLinesAtomic((root_ / "project").string(), {"x"}), "");
  const ObserveOutcome r = ObserveInto(root_ / "project");
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_THAT(r.err, ::testing::HasSubstr((root_ / "project").string() + "\" is not a directory"));
}

TEST_F(ObserveField, ALibraryThatIsAFolderIsNamedAndTheStationKept) {
  fs::create_directories(root_ / "project" / "COORDLIB.TXT");
  const ObserveOutcome r = ObserveInto(root_ / "project");
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_THAT(r.out, ::testing::HasSubstr("坐标库更新失败"));
  EXPECT_THAT(r.out, ::testing::HasSubstr((root_ / "project" / "COORDLIB.TXT").string()));
  EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("测量出错")));
  EXPECT_TRUE(fs::is_regular_file(ReportedStationFile(r.out))) << r.out;
}

}  // namespace
}  // namespace qzv::cli
