// The synchronised steps of the worker on a measurement document: set
// preparation, the readings and closing checks, the station name and the
// displays.

#include "observation/meas_steps.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/angle.h"
#include "meas_fixture.h"

namespace qzv::meas_test {
namespace {

std::tm NineOFive() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 9;
  t.tm_min = 5;
  return t;
}

MeasurementDocument FourTargetDocument() {
  MeasurementDocument doc;
  doc.recording.stationName = "S";
  doc.pointNames = {"S", "B"};
  doc.prismNames = {"1", "P2"};
  doc.prismValues = {coor_3{0, 0, 0}, coor_3{-30, 2, 3}};
  doc.station.instrumentHeight = "1.62";
  doc.task.Append({"4,2,2", "a,111,1.500,1", "B,111,1.600,P2", "C,100,1.500,1", "D,100,1.500,1"});
  return doc;
}

TEST(MeasSteps, PrepareSetWithAndWithoutClosing) {
  struct Case {
    const char* name;
    std::uint8_t closeAbove;
    std::uint8_t checkClosing;
    bool closing;
    int pointings;
  };
  for (const Case& c : {Case{"closes above 3", 3, 1, true, 5}, Case{"closes above 4", 4, 1, false, 4},
                        Case{"closing not checked", 3, 0, false, 4}, Case{"never", 0, 1, false, 4}}) {
    SCOPED_TRACE(c.name);
    MeasurementDocument doc = FourTargetDocument();
    TsurveyLimits limits;
    limits.closeAbove = c.closeAbove;
    limits.checkClosing = c.checkClosing;
    const PreparedSet set = PrepareSet(doc, 0, limits, false, NineOFive());
    EXPECT_EQ(set.closingSet, c.closing);
    EXPECT_EQ(set.targetCount, c.pointings);
    EXPECT_EQ(set.startTarget, 0);
    EXPECT_EQ(doc.currentSet.RowCount(), 2 * c.pointings + 1);
    ASSERT_EQ(doc.data.size(), 1u);
    ASSERT_EQ(doc.data[0].points.size(), static_cast<std::size_t>(c.pointings));
    EXPECT_FLOAT_EQ(doc.data[0].instHeight, 1.62f);
    if (c.closing) {
      const TextGrid& g = doc.currentSet;
      EXPECT_EQ(g.Cell(crnt::kName, 9), "A");
      EXPECT_EQ(g.Cell(crnt::kWantDir, 10) + g.Cell(crnt::kWantZen, 10) + g.Cell(crnt::kWantDist, 10), "100");
      const TgeneralSurvey& closing = doc.data[0].points[4];
      EXPECT_EQ(closing.pntIndex, doc.data[0].points[0].pntIndex);
      EXPECT_EQ(closing.dirCount, 1);
      EXPECT_EQ(closing.values.size(), 3u);
    }
  }
}

// A whole set observed again: the re-observation task lists the start
// target once more at the end, where the observed set closed. It is observed
// as the set the operator built: the closing pointing comes from the closing
// limits, once, and the learning rows are the set's own targets.
TEST(MeasSteps, WholeSetObservedAgainIsPreparedLikeTheSetItRepeats) {
  struct Case {
    const char* name;
    std::uint8_t closeAbove;
    std::uint8_t checkClosing;
  };
  const TaskSet again{"5,0,0",          "A,100,1.5000,1", "B,100,1.6000,P2",
                      "C,100,1.5000,1", "D,100,1.5000,1", "A,100,1.5000,1"};
  for (const Case& c :
       {Case{"closes above 3", 3, 1}, Case{"closes above 4", 4, 1}, Case{"closing not checked", 3, 0}}) {
    SCOPED_TRACE(c.name);
    TsurveyLimits limits;
    limits.closeAbove = c.closeAbove;
    limits.checkClosing = c.checkClosing;
    MeasurementDocument normal = FourTargetDocument();
    normal.task.Clear();
    normal.task.Append({"4,0,0", "A,100,1.500,1", "B,100,1.600,P2", "C,100,1.500,1", "D,100,1.500,1"});
    const PreparedSet want = PrepareSet(normal, 0, limits, false, NineOFive());
    MeasurementDocument doc = FourTargetDocument();
    doc.task.Clear();
    doc.task.Append(again);
    for (const char* name : {"A", "B", "C", "D"}) {
      SetLearnedPosition(doc.learnGrid, name, 1, 1.5, 100);
    }
    const PreparedSet got = PrepareSet(doc, 0, limits, true, NineOFive());
    EXPECT_EQ(got.closingSet, want.closingSet);
    EXPECT_EQ(got.targetCount, want.targetCount);
    EXPECT_EQ(got.lineCount, want.lineCount);
    EXPECT_EQ(got.startTarget, 0);
    ASSERT_EQ(doc.currentSet.RowCount(), normal.currentSet.RowCount());
    for (int row = 1; row < doc.currentSet.RowCount(); ++row) {
      for (int col : {crnt::kName, crnt::kWantDir, crnt::kWantZen, crnt::kWantDist}) {
        EXPECT_EQ(doc.currentSet.Cell(col, row), normal.currentSet.Cell(col, row)) << row << "," << col;
      }
    }
    ASSERT_EQ(doc.data[0].points.size(), normal.data[0].points.size());
    for (std::size_t i = 0; i < doc.data[0].points.size(); ++i) {
      const TgeneralSurvey& p = doc.data[0].points[i];
      EXPECT_EQ(doc.pointNames[static_cast<std::size_t>(p.pntIndex)],
                normal.pointNames[static_cast<std::size_t>(normal.data[0].points[i].pntIndex)]);
      EXPECT_EQ(p.dirCount, normal.data[0].points[i].dirCount);
      EXPECT_EQ(p.values.size(), normal.data[0].points[i].values.size());
    }
    ASSERT_EQ(doc.learnGrid.DataRowCount(), 4);
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(doc.learnGrid.Cell(learn::kName, row), std::string(1, static_cast<char>('A' + row - 1)));
    }
    EXPECT_TRUE(CheckLearnedPoints(doc, got.lineCount));
  }
}

TEST(MeasSteps, PrepareSetFillsPointingsFromTheTaskAndThePrismLibrary) {
  MeasurementDocument doc = FourTargetDocument();
  PrepareSet(doc, 0, TsurveyLimits{}, false, NineOFive());
  EXPECT_EQ(doc.pointNames, (StringList{"S", "B", "A", "C", "D"}));
  const TgeneralSurvey& b = doc.data[0].points[1];
  EXPECT_EQ(b.pntIndex, 1);
  EXPECT_EQ(b.dirCount + 10 * b.zenCount + 100 * b.distCount, 111);
  ASSERT_EQ(b.values.size(), 7u);
  EXPECT_DOUBLE_EQ(b.values[6], 1.6);
  EXPECT_EQ(b.prismName, "P2");
  EXPECT_DOUBLE_EQ(b.prismConst, -30);
  EXPECT_DOUBLE_EQ(b.prismOffset, 2);
  EXPECT_DOUBLE_EQ(b.prismOffsetV, 3);
  EXPECT_DOUBLE_EQ(doc.data[0].points[0].prismConst, 0);
  // Both rows of a pointing carry its wants.
  EXPECT_EQ(WantedReadings(doc.currentSet, crnt::kWantDist, 4), 1);
  EXPECT_EQ(doc.currentSet.Cell(crnt::kPrism, 3), "P2");
}

TEST(MeasSteps, ObservationCodeThatIsNotADigitIsAnError) {
  MeasurementDocument doc;
  doc.task.Append({"0,1,0", "A,0x1,1.5,1"});
  EXPECT_THROW(PrepareSet(doc, 0, TsurveyLimits{}, false, NineOFive()), std::runtime_error);
}

TEST(MeasSteps, CheckReadings) {
  struct Case {
    const char* name;
    StringList readings;
    int want;
    bool automatic;
    bool retry;  // the operator's answer when asked
    int result;
    bool asked;
  };
  const StringList spread = {"100.0012", "100.0071"};  // 5.9 mm
  for (const Case& c : {Case{"nothing wanted", {}, 0, true, false, kCheckInLimit, false},
                        Case{"one reading", {"100.0012"}, 1, true, false, kCheckInLimit, false},
                        Case{"a reading of 0", {"0.0000"}, 1, true, false, kCheckRepeat, false},
                        Case{"spread, automatic", spread, 2, true, false, kCheckRepeat, false},
                        Case{"spread, retry", spread, 2, false, true, kCheckRepeat, true},
                        Case{"spread, ignore", spread, 2, false, false, kCheckAccepted, true},
                        Case{"within 5 mm", {"100.0012", "100.0061"}, 2, false, false, kCheckInLimit, false},
                        Case{"exactly 5 mm", {"100.0012", "100.0062"}, 2, true, false, kCheckInLimit, false},
                        Case{"exactly 5 mm, large values",
                             {"1234.5671", "1234.5721"},
                             2,
                             true,
                             false,
                             kCheckInLimit,
                             false}}) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    host.defaultRetry = c.retry;
    EXPECT_EQ(CheckReadings(c.readings, c.want, TsurveyLimits{}, c.automatic, host), c.result);
    EXPECT_EQ(host.retryQuestions.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(host.retryQuestions[0], "警告|距离读数超限！重测请按【重试】,否则按【忽略】：");
    }
  }
}

TEST(MeasSteps, ClosingErrorPerFace) {
  Tgeneral1Set set;
  set.points.resize(3);
  for (TgeneralSurvey& p : set.points) {
    p.dirCount = 1;
    p.values = {0, 0, 0};
  }
  set.points[0].values = {10.0, 190.0001, 0};
  set.points[2].values = {10.0005, 190.0000, 0};
  EXPECT_NEAR(ClosingErrorSeconds(set, 0, true), 5, 1e-6);
  EXPECT_NEAR(ClosingErrorSeconds(set, 0, false), -1, 1e-6);
  ScriptedHost host;
  TsurveyLimits limits;
  limits.maxClosing = 6;
  EXPECT_EQ(CheckClosing(set, 0, true, limits, host), kCheckInLimit);
  limits.maxClosing = 5;  // an error exactly at the limit passes
  EXPECT_EQ(CheckClosing(set, 0, true, limits, host), kCheckInLimit);
  limits.maxClosing = 4;
  EXPECT_EQ(CheckClosing(set, 0, true, limits, host), kCheckAccepted);
  EXPECT_EQ(host.retryQuestions, StringList{"警告|半测回归零差超限！需要重测?"});
}

TEST(MeasSteps, EnsureStationNameFallsBackInOrder) {
  struct Case {
    const char* name;
    std::string station, edit;
    StringList points;
    std::string result;
  };
  for (const Case& c : {Case{"current", "A", "B", {"C"}, "A"}, Case{"edit", "", " B ", {"C"}, "B"},
                        Case{"point list", "", "", {"C"}, "C"}, Case{"time", "", "", {}, "STN_0905"}}) {
    SCOPED_TRACE(c.name);
    MeasurementDocument doc;
    doc.recording.stationName = c.station;
    doc.recording.stationNameEdit = c.edit;
    doc.pointNames = c.points;
    EXPECT_EQ(EnsureStationName(doc, NineOFive()), c.result);
    EXPECT_EQ(doc.recording.stationNameEdit, c.result);
  }
}

TEST(MeasSteps, ProgressAndFinishTexts) {
  MeasurementDocument doc = FourTargetDocument();
  doc.task.Append(doc.task.Sets()[0]);
  doc.task.Append(doc.task.Sets()[0]);
  PrepareSet(doc, 1, TsurveyLimits{}, false, NineOFive());
  const ProgressText p = ShowProgress(doc, 1, false, 2);
  EXPECT_EQ(p.caption, "2/3:倒:B");
  EXPECT_EQ(doc.display.windowCaption, "2/3:倒:B");
  ScriptedHost host;
  FinishMeasurement(doc, host);
  EXPECT_EQ(doc.currentSet.RowCount(), 1);
  EXPECT_EQ(doc.display.svyButton, "开始");
  EXPECT_EQ(doc.display.status, "测量就绪");
  EXPECT_EQ(doc.display.setProgress, "/");
  EXPECT_EQ(doc.display.windowCaption, "导线测量");
  EXPECT_EQ(host.messages, StringList{"完成任务!"});
}

TEST(MeasSteps, GridAngleTextIsPaddedToTheHundreds) {
  EXPECT_EQ(GridAngleText(5.1), "  5.10000");
  EXPECT_EQ(GridAngleText(50.12345), " 50.12345");
  EXPECT_EQ(GridAngleText(150), "150.00000");
}

}  // namespace
}  // namespace qzv::meas_test
