#include "observation/set_task.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "observation/task_file.h"
#include "recording_fixtures.h"

namespace qzv {
namespace {

TaskSet NamedSet(const std::string& name) {
  return {"0,1,1", name + ",011,1.5,1"};
}

SetTask FourSets() {
  SetTask task;
  for (const char* name : {"S1", "S2", "S3", "S4"}) {
    task.Append(NamedSet(name));
  }
  return task;
}

TEST(SetTask, InsertGoesAfterTheCurrentSet) {
  SetTask task = FourSets();
  task.Select(1);
  task.InsertAfterCurrent(NamedSet("NEW"));
  ASSERT_EQ(task.Count(), 5);
  EXPECT_EQ(task.CurrentNumber(), 3);
  EXPECT_EQ(task.Sets()[2], NamedSet("NEW"));
  EXPECT_EQ(task.Sets()[3], NamedSet("S3"));
  EXPECT_EQ(task.Sets()[4], NamedSet("S4"));
  EXPECT_EQ(CurrentSetCaption(task), "当前第3");
  EXPECT_EQ(SetCountCaption(task), "/5个测回");
}

TEST(SetTask, RemoveAndNavigate) {
  SetTask task = FourSets();
  task.Select(1);
  task.RemoveCurrent();
  EXPECT_EQ(task.CurrentSet(), NamedSet("S3"));  // the set that now carries number 2
  task.Select(2);
  task.RemoveCurrent();  // the last one
  EXPECT_EQ(task.Count(), 2);
  EXPECT_EQ(task.CurrentNumber(), 1);
  task.Previous();
  EXPECT_EQ(task.CurrentNumber(), 2);  // wraps to the last
  task.Next();
  EXPECT_EQ(task.CurrentNumber(), 1);
  task.RemoveCurrent();
  task.RemoveCurrent();
  EXPECT_TRUE(task.Empty());
  EXPECT_EQ(CurrentSetCaption(task), "当前第0");
  task.ReplaceCurrent(NamedSet("ONLY"));
  EXPECT_EQ(task.Count(), 1);
}

TEST(SetTask, PresetSetCountRepeatsTheFirstSetOrDropsTheLast) {
  struct Case {
    const char* name;
    int count;
    int select;
    bool changes;
    std::vector<std::string> sets;
    int current;  // 1-based
  };
  const Case cases[] = {
      {"more sets", 6, 3, true, {"S1", "S2", "S3", "S4", "S1", "S1"}, 4},
      {"fewer sets, current kept", 2, 1, true, {"S1", "S2"}, 2},
      {"fewer sets, current dropped", 2, 3, true, {"S1", "S2"}, 2},
      {"same count", 4, 2, false, {"S1", "S2", "S3", "S4"}, 3},
      {"no count", 0, 0, false, {"S1", "S2", "S3", "S4"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTask task = FourSets();
    task.Select(c.select);
    EXPECT_EQ(SetCountChanges(task, c.count), c.changes);
    EXPECT_EQ(task.SetCount(c.count), c.changes);
    std::vector<TaskSet> expected;
    for (const std::string& name : c.sets) {
      expected.push_back(NamedSet(name));
    }
    EXPECT_EQ(task.Sets(), expected);
    EXPECT_EQ(task.CurrentNumber(), c.current);
  }
  SetTask empty;
  EXPECT_FALSE(SetCountChanges(empty, 3));
  EXPECT_FALSE(empty.SetCount(3));
  EXPECT_TRUE(empty.Empty());
}

TEST(SetTask, ClearingTheTaskAsksFirst) {
  SetTask task = FourSets();
  recording_test::ScriptedOperator op;
  op.yes = false;
  EXPECT_FALSE(ClearTaskAsked(op, task));
  EXPECT_EQ(task.Count(), 4);
  op.yes = true;
  EXPECT_TRUE(ClearTaskAsked(op, task));
  EXPECT_TRUE(task.Empty());
  EXPECT_EQ(SetCountCaption(task), "/0个测回");
  EXPECT_EQ(op.questions, (StringList{"清空当前定义的测回任务吗?", "清空当前定义的测回任务吗?"}));
}

TEST(TaskFile, SetsAreReadInOrderOfTheirNumbers) {
  std::string error;
  const TaskFile task = ReadTaskLines({"STN", "1", "2,0,0", "A,100,1.5,1", "B,100,1.5,1", "2", "0,0,0",
                                       "C,000,1.5,1", "", "3", "0,1,1", "D,011,1.5,1", ""},
                                      "t.tsk", error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(task.stationName, "STN");
  ASSERT_EQ(task.sets.size(), 3u);
  EXPECT_EQ(task.sets[1], (TaskSet{"0,0,0", "C,000,1.5,1"}));
  EXPECT_EQ(task.sets[2], (TaskSet{"0,1,1", "D,011,1.5,1"}));
}

TEST(TaskFile, AnOpenedTaskReplacesTheListAndStartsThePointNames) {
  SetTask task = FourSets();
  task.Select(3);
  std::string station = "OLD";
  StringList pointNames{"OLD", "S1", "S2"};
  UseTaskFile({"B", {NamedSet("P1"), NamedSet("P2")}}, task, station, pointNames);
  ASSERT_EQ(task.Count(), 2);
  EXPECT_EQ(task.Sets()[1], NamedSet("P2"));
  EXPECT_EQ(task.CurrentNumber(), 1);
  EXPECT_EQ(station, "B");
  EXPECT_EQ(pointNames, StringList{"B"});
}

class TaskFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qzv_task_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(TaskFileOnDisk, SaveLoadRoundTripAndCopiesNeverOverwrite) {
  const TaskFile task{"测站A", {NamedSet("P1"), {"2,2,2", "P1,111,1.5,1", "P2,111,1.6,2"}}};
  const std::string path = (dir_ / "a.tsk").string();
  ASSERT_EQ(SaveTaskFile(path, task), "");
  EXPECT_EQ(LoadListIfExists(path), TaskFileLines(task));
  TaskFile loaded;
  ASSERT_TRUE(LoadTaskFile(path, loaded));
  EXPECT_EQ(loaded.stationName, task.stationName);
  EXPECT_EQ(loaded.sets, task.sets);
  EXPECT_FALSE(LoadTaskFile((dir_ / "missing.tsk").string(), loaded));

  std::string error;
  EXPECT_EQ(SaveTaskCopy(dir_.string(), task, error), JoinPath(dir_.string(), "测站A.tsk"));
  EXPECT_EQ(SaveTaskCopy(dir_.string(), task, error), JoinPath(dir_.string(), "测站A.tk1"));
  EXPECT_EQ(SaveTaskCopy(dir_.string(), task, error), JoinPath(dir_.string(), "测站A.tk2"));
  EXPECT_EQ(error, "");
}

// The worker adds the closing pointing itself: only a last line that
// repeats the start direction (the first target read for a direction) is
// where an observed set closed.
TEST(SetTask, ObservedLinesLeaveOutARepeatedStartTargetAtTheEnd) {
  struct Case {
    const char* name;
    TaskSet set;
    int observed;
  };
  const Case cases[] = {
      {"set from the editor", {"3,0,0", "A,100,1.5,1", "B,100,1.5,1", "C,100,1.5,1"}, 4},
      {"whole set observed again", {"4,0,0", "A,100,1.5,1", "B,100,1.5,1", "C,100,1.5,1", "a,100,1.5,1"}, 4},
      {"start target and failing target", {"2,0,0", "A,100,1.5,1", "D,100,1.5,1"}, 3},
      {"last line repeats another target",
       {"4,0,0", "A,100,1.5,1", "B,100,1.5,1", "C,100,1.5,1", "B,100,1.5,1"},
       5},
      {"first target reads no direction",
       {"2,1,1", "Z,011,1.5,1", "A,100,1.5,1", "B,100,1.5,1", "Z,100,1.5,1"},
       5},
      {"last line reads no direction",
       {"3,0,0", "A,100,1.5,1", "B,100,1.5,1", "C,100,1.5,1", "A,011,1.5,1"},
       5},
      {"zenith and distance task", {"0,1,1", "A,011,1.5,1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ObservedLineCount(c.set), c.observed);
  }
}

// A task copy written while whole sets were observed again reads as it was
// written, and its re-observed set is observed without the repeated line.
TEST(TaskFile, ACopyWithAWholeSetObservedAgainReadsAsWritten) {
  std::string error;
  const TaskFile task =
      ReadTaskLines({"STN", "1", "3,0,0", "A,100,1.500,1", "B,100,1.500,1", "C,100,1.500,1", "2", "4,0,0",
                     "A,100,1.5000,1", "B,100,1.5000,1", "C,100,1.5000,1", "A,100,1.5000,1"},
                    "", error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(task.sets.size(), 2u);
  EXPECT_EQ(task.sets[1].size(), 5u);
  EXPECT_EQ(ObservedLineCount(task.sets[0]), ObservedLineCount(task.sets[1]));
}

}  // namespace
}  // namespace qzv
