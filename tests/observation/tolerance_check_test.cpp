#include "observation/tolerance_check.h"

#include <gtest/gtest.h>

#include "recording_fixtures.h"

namespace qzv {
namespace {

using namespace recording_test;

// The task the station was observed with: four sets of the six targets.
SetTask FourSetTask() {
  SetTask task;
  for (int s = 0; s < 4; ++s) {
    task.Append({"6,5,5", "A,112,1.5000,1", "B,112,1.6000,1", "C,112,1.7000,1", "D,112,1.8000,1",
                 "E,112,1.9000,1", "F,112,2.0000,1"});
  }
  return task;
}

TsurveyLimits GradeTwo() {
  return ApplyGradeDefaults(TsurveyLimits{}, 2);
}

// A station of four sets observed with FourSetTask, and its check state.
struct Observed {
  explicit Observed(const Outlier& outlier = {}) : data(StationSets(4, outlier)) {}
  ToleranceCheckResult AfterLastSet(CheckMode mode, bool excludeFlaggedBox = false) {
    return CheckTolerancesAfterLastSet(mode, excludeFlaggedBox, data, kNames, TestHeader(), GradeTwo(), task,
                                       supplementary);
  }
  TstnSurveydata data;
  SetTask task = FourSetTask();
  SupplementaryState supplementary;
};

const Outlier kOutlierC3{2, 2, 15.0};  // target C in set 3, 15″ off

TEST(ToleranceCheck, AnOutlierInSetThreeAddsOneSupplementarySet) {
  Observed station(kOutlierC3);
  TstnSurveydata& data = station.data;
  SetTask& task = station.task;
  SupplementaryState& supplementary = station.supplementary;
  const ToleranceCheckResult result = station.AfterLastSet(CheckMode::automatic);

  EXPECT_FALSE(result.check.passed());
  EXPECT_EQ(result.tasksMade, 1);
  EXPECT_EQ(result.setsAdded, 1);
  EXPECT_FALSE(result.openCheckForm);
  ASSERT_EQ(task.Count(), 5);
  EXPECT_EQ(task.Sets()[4], (TaskSet{"2,0,0", "A,100,1.5000,1", "C,100,1.7000,1"}));
  EXPECT_TRUE(supplementary.pendingSets.empty());
  EXPECT_EQ(supplementary.setsBeforeCheck, 4);
  EXPECT_FALSE(IsSupplementarySet(supplementary, 4));
  EXPECT_TRUE(IsSupplementarySet(supplementary, 5));
  // Only the outlier is flagged.
  for (std::size_t s = 0; s < data.size(); ++s) {
    for (std::size_t p = 0; p < data[s].points.size(); ++p) {
      const bool outlier = s == 2 && p == 2;
      EXPECT_EQ(data[s].points[p].dirFlag, outlier ? kFlagOutOfTolerance : kFlagNormal) << s << "/" << p;
      EXPECT_EQ(data[s].points[p].zenFlag, kFlagNormal) << s << "/" << p;
      EXPECT_EQ(data[s].points[p].distFlag, kFlagNormal) << s << "/" << p;
    }
  }

  ScriptedOperator op;
  const SupplementaryConfirmation confirmation = ConfirmSupplementary(op, task);
  EXPECT_EQ(op.messages, (StringList{"请查看并确认补测任务!\r\n需要补测请按【继续】,不需补测按【结束】。"}));
  EXPECT_EQ(confirmation.setCount, 5);
  EXPECT_EQ(confirmation.countCaption, "/5个测回");
  EXPECT_EQ(confirmation.beeps, 2);
  EXPECT_TRUE(confirmation.pauseWorker);

  // The supplementary set observed: A and C at circle offset 120°, in
  // agreement with the other sets. The check after it passes.
  Tgeneral1Set fifth = StationSet(4);
  fifth.points = {fifth.points[0], fifth.points[2]};
  data.push_back(fifth);
  const ToleranceCheckResult again = CheckTolerancesAfterLastSet(
      CheckMode::automatic, false, data, kNames, TestHeader(), GradeTwo(), task, supplementary);
  EXPECT_TRUE(again.check.passed()) << again.check.findings.size() << " findings";
  EXPECT_EQ(again.setsAdded, 0);
  EXPECT_EQ(task.Count(), 5);
}

TEST(ToleranceCheck, ACleanStationAddsNothing) {
  Observed station;
  const ToleranceCheckResult result = station.AfterLastSet(CheckMode::automatic);
  EXPECT_TRUE(result.check.passed());
  EXPECT_EQ(result.setsAdded, 0);
  EXPECT_EQ(station.task.Count(), 4);
  for (int number = 1; number <= station.task.Count(); ++number) {
    EXPECT_FALSE(IsSupplementarySet(station.supplementary, number)) << number;
  }
}

TEST(ToleranceCheck, ManualModeHandsTheStationToTheCheckForm) {
  Observed station(kOutlierC3);
  TstnSurveydata& data = station.data;
  SetTask& task = station.task;
  SupplementaryState& supplementary = station.supplementary;
  const ToleranceCheckResult result = station.AfterLastSet(CheckMode::manual, true);
  EXPECT_TRUE(result.openCheckForm);
  EXPECT_EQ(result.setsAdded, 0);
  EXPECT_EQ(task.Count(), 4);
  ASSERT_FALSE(result.formLines.empty());
  EXPECT_EQ(result.formLines.front(), "*K1");
  EXPECT_EQ(data[2].points[2].dirFlag, kFlagOutOfTolerance);

  // The form closed: nothing appended without its confirmation.
  supplementary.pendingSets = {{"2,0,0", "A,100,1.5000,1", "C,100,1.7000,1"}};
  EXPECT_EQ(AppendPendingSets(task, supplementary), 0);
  EXPECT_EQ(task.Count(), 4);
  supplementary.confirmed = true;
  EXPECT_EQ(AppendPendingSets(task, supplementary), 1);
  EXPECT_EQ(task.Count(), 5);
  EXPECT_TRUE(supplementary.pendingSets.empty());
}

TEST(ToleranceCheck, ManualModeWithoutSetsOpensTheFormWithoutLines) {
  TstnSurveydata data;
  SetTask task;
  SupplementaryState supplementary;
  const ToleranceCheckResult result =
      CheckTolerances(false, true, data, kNames, TestHeader(), GradeTwo(), task, supplementary);
  EXPECT_TRUE(result.openCheckForm);
  EXPECT_TRUE(result.formLines.empty());
}

TEST(ToleranceCheck, FlaggedValuesReturnWhenIncluded) {
  struct Case {
    const char* label;
    bool excludeFlagged;
    bool passes;
  };
  const Case cases[] = {{"flagged values left out", true, true}, {"flagged values included", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Observed station(kOutlierC3);
    station.AfterLastSet(CheckMode::manual, true);
    ASSERT_EQ(station.data[2].points[2].dirFlag, kFlagOutOfTolerance);
    const ToleranceCheckResult second = station.AfterLastSet(CheckMode::manual, c.excludeFlagged);
    EXPECT_EQ(second.check.passed(), c.passes);
  }
}

TEST(ToleranceCheck, CheckingAnotherStationRemembersItsFile) {
  TempFolder tmp;
  RecordingState state;
  state.projectDir = tmp.str();
  const PathResult saved = SaveStation(state, TestStation(2, "K1"), Day(2026, 12, 13));
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_FALSE(OpenStationForCheck(state, (tmp.path() / "none").string()).ok());
  EXPECT_TRUE(state.checkedFile.empty());
  const CheckedStationFile file = OpenStationForCheck(state, saved.path);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(state.checkedFile, saved.path);
  EXPECT_EQ(file.folder, (tmp.path() / "SURVEY").string());
  EXPECT_EQ(file.lines, ReadLines(saved.path));
  // A manual save afterwards starts from the checked file.
  const PathResult manual = ManualSave(state, TestStation(2, "K1"));
  ASSERT_TRUE(manual.ok()) << manual.error;
  EXPECT_EQ(manual.path, saved.path + ".M");
}

}  // namespace
}  // namespace qzv
