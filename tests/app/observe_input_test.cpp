// qzvc observe on task files and names it cannot take: refused before
// anything is observed, naming the file and the line; and what it prints is
// what it stored.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli/command_registry.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/text.h"
#include "observe_run.h"
#include "station/station_file.h"

namespace qzv::cli {
namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

constexpr const char* kScene =
    "model TS30\nstation 1000 2000 50\ninstrument-height 1.620\ngrade 1\nedm 1 1.5\nerrors 6 9 0\n"
    "seed 5\n"
    "target T1 xyz 1120 2015 52.1 height=1.5\n"
    "target T2 xyz 1010 2350 47.8 height=1.5\n"
    "target T3 xyz 700 2400 60.5 height=1.8\n";

struct Project {
  Project() {
    dir = fs::temp_directory_path() / ("qzv-observe-input-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "project");
    EXPECT_EQ(WriteLinesAtomic((dir / "scene.txt").string(), SplitText(kScene, "\n")), "");
  }
  ~Project() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string Task(const std::string& text) const {
    const std::string path = (dir / "S.tsk").string();
    EXPECT_EQ(WriteLinesAtomic(path, SplitText(text, "\n")), "");
    return path;
  }
  std::vector<std::string> Args(const std::string& task, std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--project", (dir / "project").string(),   "--task",  task,
                                     "--sim",     (dir / "scene.txt").string(), "--grade", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  fs::path dir;
};

TEST(ObserveInput, TasksAStationFileCannotHoldAreRefusedWithFileAndLine) {
  struct Case {
    const char* name;
    const char* task;
    const char* where;
  };
  const Case cases[] = {
      {"two directions", "S\n1\n3,3,3\nT1,212,1.5,1\nT2,111,1.5,1\nT3,111,1.8,1\n", "line 4: 观测内容“212”"},
      {"code 999", "S\n1\n3,3,3\nT1,111,1.5,1\nT2,999,1.5,1\nT3,111,1.8,1\n", "line 5: 观测内容“999”"},
      {"missing set number",
       "S\n1\n3,3,3\nT1,111,1.5,1\nT2,111,1.5,1\nT3,111,1.8,1\n3,3,3\nT1,111,1.5,1\nT2,111,1.5,1\n",
       "line 7: 测回头前缺少测回号行"},
      {"prism height nan", "S\n1\n3,3,3\nT1,111,nan,1\nT2,111,1.5,1\nT3,111,1.8,1\n", "line 4: 棱镜高“nan”"},
      {"prism height inf", "S\n1\n3,3,3\nT1,111,1.5,1\nT2,111,inf,1\nT3,111,1.8,1\n", "line 5: 棱镜高“inf”"},
      {"target named like a marker", "S\n1\n3,3,3\n=T1,111,1.5,1\nT2,111,1.5,1\nT3,111,1.8,1\n",
       "line 4: 点名“=T1”"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project project;
    const std::string task = project.Task(c.task);
    const ObserveOutcome r = Observe(project.Args(task, {"--learn-from-scene"}));
    EXPECT_EQ(r.code, kExitUsage) << r.out;
    EXPECT_THAT(r.err, HasSubstr(task + ": " + c.where));
    EXPECT_FALSE(fs::exists(project.dir / "project" / "SURVEY"));
  }
}

TEST(ObserveInput, StationNamesTheFilesWouldMisreadAreRefused) {
  for (const std::string name : {"\xff", "=A", "@A", "+A", "A\xfe"}) {
    SCOPED_TRACE(name);
    Project project;
    const std::string task = project.Task("S\n1\n3,3,3\nT1,111,1.5,1\nT2,111,1.5,1\nT3,111,1.8,1\n");
    const ObserveOutcome r = Observe(project.Args(task, {"--learn-from-scene", "--station", name}));
    EXPECT_EQ(r.code, kExitUsage) << r.out;
    EXPECT_THAT(r.err, HasSubstr("station name"));
    EXPECT_FALSE(fs::exists(project.dir / "project" / "SURVEY"));
  }
}

TEST(ObserveInput, ThePrintedResultsAreTheStoredOnes) {
  Project project;
  const std::string task = project.Task(
      "S\n1\n3,3,3\nT1,111,1.5,1\nT2,111,1.5,1\nT3,111,1.8,1\n2\n3,3,3\nT1,111,1.5,1\nT2,111,1.5,1\nT3,111,1."
      "8,1\n");
  const ObserveOutcome r = Observe(project.Args(task, {"--learn-from-scene"}));
  ASSERT_EQ(r.code, kExitOk) << r.out << r.err;
  const StringList stored = ReadStationResults((project.dir / "project" / "SURVEY" / "S").string());
  ASSERT_EQ(stored.size(), 4u);
  std::string printed;
  for (const std::string& line : stored) {
    printed += line + "\n";
  }
  EXPECT_THAT(r.out, HasSubstr("set(s) observed\n" + printed + "check: passed\n"));
}

TEST(ObserveInput, NoSetObservedIsNotAPassedCheck) {
  Project project;
  // Targets the scene does not hold cannot be learned: no set is observed.
  const std::string task = project.Task("S\n1\n3,3,3\nX1,111,1.5,1\nX2,111,1.5,1\nX3,111,1.8,1\n");
  const ObserveOutcome r = Observe(project.Args(task, {"--learn-from-scene"}));
  EXPECT_EQ(r.code, kExitFindings);
  EXPECT_THAT(r.out, HasSubstr("check: no set to check\n"));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("check: passed")));
}

}  // namespace
}  // namespace qzv::cli
