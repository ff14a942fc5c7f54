#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/lists.h"
#include "reports/layout.h"
#include "reports/record_tables.h"

namespace qzv {
namespace {

// S1: two sets (the second accepted with flag 10), targets A (direction,
// zenith, two distance readings a face), B (direction, zenith) and C
// (direction, first set only); flagged values in the second set; a missing
// distance reading.
// P2: one set, two directions, empty metadata.
TReportStation Load(const std::string& name) {
  const StringList lines = LoadListIfExists("data/" + name);
  EXPECT_FALSE(lines.empty()) << "fixture data/" << name << " missing";
  Parsed<TReportStation> s = ReadReportStation(lines, name);
  EXPECT_TRUE(s.ok()) << s.error;
  return s.value;
}

const StringList kS1DirectionHeader = {"[4,7",
                                       "-1,1,1,7,方向观测记录表",
                                       "2,1,1,2,日期:2024-05-01",
                                       "2,3,1,1,天气:晴",
                                       "2,4,1,2,开始时间:08:00:00",
                                       "2,6,1,2,结束时间:08:40:00",
                                       "3,1,1,2,测站名:S1",
                                       "3,3,1,2,观测:张三",
                                       "3,5,1,3,记录:李四",
                                       "4,1,1,3,仪器:Leica TCA2003",
                                       "4,4,1,2,编号:24450",
                                       "4,6,1,2,角度单位:d.ms]"};

StringList WithTitle(StringList header, const std::string& title, int titleLine = 1) {
  header[static_cast<std::size_t>(titleLine)] = "-1,1,1,7," + title;
  return header;
}

StringList Join(std::initializer_list<StringList> parts) {
  StringList all;
  for (const StringList& p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

const StringList kSetEnd = {"[1,7", "1,1,1,7,]"};

const StringList kS1DistanceHeader = {"[4,7",
                                      "-1,1,1,7,斜距观测记录表",
                                      "2,1,1,2,日期:2024-05-01",
                                      "2,3,1,1,天气:晴",
                                      "2,4,1,2,开始时间:08:00:00",
                                      "2,6,1,2,结束时间:08:40:00",
                                      "3,1,1,2,测站名:S1",
                                      "3,3,1,2,观测:张三",
                                      "3,5,1,2,记录:李四",
                                      "4,1,1,2,仪器:Leica TCA2003",
                                      "4,3,1,2,编号:24450",
                                      "4,5,1,1,测距常数:",
                                      "4,6,1,1,0.00mm",
                                      "4,7,1,1,0.00ppm]"};

const StringList kS1Direction =
    Join({kS1DirectionHeader,
          {"测回号,方向点名,正镜方向值,倒镜方向值,2C值(\"),正倒镜均值,归零方向值",
           "1,A,0.00100,180.00040,6.0,0.000700,0.00000", ",B,45.00100,225.00040,6.0,45.000700,45.000000",
           ",C,90.00000,270.00000,0.0,90.000000,89.595300"},
          kSetEnd,
          {"#2,A,0.00200,180.00200,0.0,0.002000,0.00000", ",B,#45.00300,225.00300,0.0,#45.003000,#45.001000"},
          kSetEnd,
          {"[2,7", "1,1,1,2,测站方向平差值", "1,3,1,2,测站：S1", "2,2,1,1,方向点名", "2,3,1,1,方向值(dms)",
           "2,4,1,1,测回数]", ",A,0.000000,(2),,,", ",B,45.000500,(2),,,", ",C,89.595300,(1),,,"}});

const StringList kZenithColumns = {"方向点名,正镜天顶距,倒镜天顶距,指标差(\"),正倒镜均值,棱镜高(m),"};

const StringList kS1Zenith =
    Join({WithTitle(kS1DirectionHeader, "天顶距观测记录表"),
          {"测回号:,1,仪器高度:,1.5000"},
          kZenithColumns,
          {"A,87.15200,272.44500,5.0,87.151500,1.6000", "B,90.00000,270.00000,0.0,90.000000,1.5000"},
          kSetEnd,
          {"#测回号:,2,仪器高度:,1.4500"},
          kZenithColumns,
          {"A,#87.15220,272.44460,4.0,#87.151800,1.6000", "B,90.00010,269.59560,-1.5,90.000250,1.5000"},
          kSetEnd,
          {"[2,7", "1,1,1,2,测站天顶距平差值", "1,3,1,2,测站：S1", "2,1,1,1,方向点名", "2,2,1,1,天顶距",
           "2,3,1,1,测回数]", "A,87.151500,(1),,,,", "B,90.000125,(2),,,,"}});

// The row means take only the readings that were taken (a 0 is none).
const StringList kS1Distance =
    Join({kS1DistanceHeader,
          {"测回号:,1,,仪器温度:,20.0℃,仪器气压:,1013.0hpa", "A,100,100.0012,100.0002,100.001,,",
           ",100.0006,20.0℃,1013.0hpa,-30.0mm,斜距:,99.9706"},
          kSetEnd,
          {"测回号:,2,,仪器温度:,20.0℃,仪器气压:,1013.0hpa", "A,#100.002,0,100.002,100.0031,,",
           ",#100.0024,20.0℃,1013.0hpa,-30.0mm,斜距:,#99.9724"},
          kSetEnd,
          {"[2,7", "1,1,1,2,测站斜距平差值", "1,3,1,2,测站：S1", "2,1,1,1,方向点名", "2,2,1,1,斜距",
           "2,3,1,1,测回数]", "A,99.9714,(2),,,,"}});

const StringList kS1TotalStation = Join(
    {WithTitle(kS1DistanceHeader, "全站仪观测记录表"),
     {"测回号:,1,仪器高度:,1.5000,仪器温压:,20.0℃,1013.0hpa",
      "A,镜高:,1.6000,镜常数:,-30.0mm,20.0℃,1013.0hpa", "方向值,0.00100,180.00040,2C:,6.0\",0.000700,0.00000",
      "天顶距,87.15200,272.44500,i:,5.0\",87.151500", "斜距,100,100.0012,100.0002,100.001,100.0006,99.9706",
      "B,镜高:,1.5000,,,", "方向值,45.00100,225.00040,2C:,6.0\",45.000700,45.000000",
      "天顶距,90.00000,270.00000,i:,0.0\",90.000000", "C,,,,,",
      "方向值,90.00000,270.00000,2C:,0.0\",90.000000,89.595300"},
     kSetEnd,
     {"测回号:,2,仪器高度:,1.4500,仪器温压:,20.0℃,1013.0hpa",
      "A,镜高:,1.6000,镜常数:,-30.0mm,20.0℃,1013.0hpa", "方向值,0.00200,180.00200,2C:,0.0\",0.002000,0.00000",
      "天顶距,#87.15220,272.44460,i:,4.0\",#87.151800", "斜距,#100.002,0,100.002,100.0031,#100.0024,#99.9724",
      "B,镜高:,1.5000,,,", "方向值,#45.00300,225.00300,2C:,0.0\",#45.003000,#45.001000",
      "天顶距,90.00010,269.59560,i:,-1.5\",90.000250"},
     kSetEnd,
     {"[2,7",
      "1,1,1,2,测站平差值",
      "1,3,1,2,测站：S1",
      "2,1,1,1,方向点名",
      "2,2,1,1,方向值",
      "2,3,1,1,测回数",
      "2,4,1,1,天顶距",
      "2,5,1,1,测回数",
      "2,6,1,1,斜距",
      "2,7,1,1,测回数]",
      "A,0.000000,(2),87.151500,(1),99.9714,(2)",
      "B,45.000500,(2),90.000125,(2),,",
      "C,89.595300,(1),,,,",
      "[2,7",
      "1,1,1,7,测站：S1",
      "2,1,1,1,方向点名",
      "2,2,1,1,方向值",
      "2,3,1,1,测回数",
      "2,4,1,1,平距",
      "2,5,1,1,高差",
      "2,6,1,1,测回数]",
      "A,0.000000,(2),99.8558,4.6899,(1),",
      "B,45.000500,(2),,,,",
      "C,89.595300,(1),,,,"}});

const StringList kP2DirectionHeader = {"[4,7",
                                       "-1,1,1,7,方向观测记录表",
                                       "2,1,1,2,日期:2024-06-02",
                                       "2,3,1,1,天气:",
                                       "2,4,1,2,开始时间:14:05:09",
                                       "2,6,1,2,结束时间:14:20:30",
                                       "3,1,1,2,测站名:P2",
                                       "3,3,1,2,观测:",
                                       "3,5,1,3,记录:",
                                       "4,1,1,3,仪器:",
                                       "4,4,1,2,编号:",
                                       "4,6,1,2,角度单位:d.ms]"};

const StringList kP2Direction =
    Join({kP2DirectionHeader,
          {"测回号,方向点名,正镜方向值,倒镜方向值,2C值(\"),正倒镜均值,归零方向值",
           "1,X,10.00000,190.00000,0.0,10.000000,0.00000", ",Y,20.30150,200.30130,2.0,20.301400,10.301400"},
          kSetEnd,
          {"[2,7", "1,1,1,2,测站方向平差值", "1,3,1,2,测站：P2", "2,2,1,1,方向点名", "2,3,1,1,方向值(dms)",
           "2,4,1,1,测回数]", ",X,0.000000,(1),,,", ",Y,10.301400,(1),,,"}});

// No distance was observed: no set row, the set still ends with its empty
// row, and the mean block has no rows.
const StringList kP2Distance = {"[4,7",
                                "-1,1,1,7,斜距观测记录表",
                                "2,1,1,2,日期:2024-06-02",
                                "2,3,1,1,天气:",
                                "2,4,1,2,开始时间:14:05:09",
                                "2,6,1,2,结束时间:14:20:30",
                                "3,1,1,2,测站名:P2",
                                "3,3,1,2,观测:",
                                "3,5,1,2,记录:",
                                "4,1,1,2,仪器:",
                                "4,3,1,2,编号:",
                                "4,5,1,1,测距常数:",
                                "4,6,1,1,mm",
                                "4,7,1,1,ppm]",
                                "[1,7",
                                "1,1,1,7,]",
                                "[2,7",
                                "1,1,1,2,测站斜距平差值",
                                "1,3,1,2,测站：P2",
                                "2,1,1,1,方向点名",
                                "2,2,1,1,斜距",
                                "2,3,1,1,测回数]"};

struct TableCase {
  const char* name;
  const char* file;
  RecordTable table;
  const StringList* expected;
};

const TableCase kTableCases[] = {
    {"direction record, flags and a target in some sets", "S1.txt", RecordTable::Direction, &kS1Direction},
    {"zenith record, per-set title rows", "S1.txt", RecordTable::Zenith, &kS1Zenith},
    {"slope distance record, missing reading", "S1.txt", RecordTable::SlopeDistance, &kS1Distance},
    {"total station record", "S1.txt", RecordTable::TotalStation, &kS1TotalStation},
    {"direction record, one set and empty metadata", "P2.txt", RecordTable::Direction, &kP2Direction},
    {"slope distance record without distances", "P2.txt", RecordTable::SlopeDistance, &kP2Distance},
};

TEST(RecordTables, LinesMatchTheHandCheckedTables) {
  for (const TableCase& c : kTableCases) {
    SCOPED_TRACE(c.name);
    const StringList lines = RecordTableLines(c.table, Load(c.file));
    const std::size_t n = std::min(lines.size(), c.expected->size());
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(lines[i], (*c.expected)[i]) << "line " << i + 1;
    }
    EXPECT_EQ(lines.size(), c.expected->size());
  }
}

TEST(RecordTables, EveryTableParsesWithoutProblems) {
  for (const char* file : {"S1.txt", "P2.txt"}) {
    const TReportStation station = Load(file);
    for (const RecordTable t : kRecordTableOrder) {
      SCOPED_TRACE(std::string(file) + " " + std::string(RecordTableTitle(t)));
      const TLayout layout = ParseLayout(RecordTableLines(t, station));
      EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
      for (const TLayoutItem& item : layout.items) {
        EXPECT_LE(item.cols, 7) << "line " << item.line;
      }
    }
  }
}

struct BreakingTextCase {
  const char* name;
  const char* observer;
  const char* shown;
};

const BreakingTextCase kBreakingTexts[] = {
    {"closing bracket", "x]", "观测:x］"},
    {"closing bracket and blank", "x] ", "观测:x］ "},
    {"closing brackets, tab and carriage return", "x]]\t\r", "观测:x］］\t\r"},
    {"bracket inside the text", "a]b", "观测:a]b"},
};

TEST(RecordTables, TextsCannotBreakTheLayout) {
  for (const BreakingTextCase& c : kBreakingTexts) {
    SCOPED_TRACE(c.name);
    TReportStation station = Load("P2.txt");
    station.header.observer = c.observer;
    station.names[1] = "[X";
    const TLayout layout = ParseLayout(TotalStationRecordLines(station));
    EXPECT_TRUE(layout.problems.empty());
    ASSERT_GE(layout.items.size(), 3u);
    EXPECT_EQ(layout.items[0].cells.size(), 13u);  // the header block stays whole
    EXPECT_EQ(layout.items[0].cells[6].text, c.shown);
    // The row of point "[X" stays a row.
    EXPECT_EQ(layout.items[2].kind, LayoutKind::Row);
    EXPECT_EQ(layout.items[2].cells[0].text, "［X");
  }
}

// A set read from a file holds its end as a time of day; one that ended at
// midnight still shows its end time.
TEST(RecordTables, SetEndingAtMidnightShowsItsEndTime) {
  StringList lines = LoadListIfExists("data/P2.txt");
  const auto set =
      std::find(lines.begin(), lines.end(), "0,1.2000,15.00,1000.00,2024-06-02 14:05:09,14:20:30");
  ASSERT_NE(set, lines.end());
  *set = "0,1.2000,15.00,1000.00,2024-06-02 23:45:00,00:00:00";
  const Parsed<TReportStation> s = ReadReportStation(lines, "P2.txt");
  ASSERT_TRUE(s.ok()) << s.error;
  const StringList table = DirectionRecordLines(s.value);
  ASSERT_GE(table.size(), 6u);
  EXPECT_EQ(table[4], "2,4,1,2,开始时间:23:45:00");
  EXPECT_EQ(table[5], "2,6,1,2,结束时间:00:00:00");
}

TEST(ReadReportStation, RejectsTextsThatAreNoStation) {
  const Parsed<TReportStation> s = ReadReportStation({"just", "text"}, "notes.txt");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.error.find("notes.txt"), std::string::npos) << s.error;
}

TEST(ReadReportStation, ComputesMissingResults) {
  StringList lines = LoadListIfExists("data/P2.txt");
  lines.erase(std::find(lines.begin(), lines.end(), "@P2"), lines.end());
  const Parsed<TReportStation> s = ReadReportStation(lines, "P2.txt");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.value.results.size(), 2u);
  EXPECT_EQ(s.value.results[0].substr(0, 2), "X,");
  EXPECT_EQ(s.value.results[1].substr(0, 2), "Y,");
}

}  // namespace
}  // namespace qzv

namespace qzv {
namespace {

// A station file as the station module writes it gives the same tables as
// the fixture (whose results section is the module's own).
TEST(RecordTables, StationWrittenByTheStationModuleGivesTheSameTables) {
  const TReportStation original = Load("S1.txt");
  const StringList written = StationToLines(original.names, original.header, original.data);
  const Parsed<TReportStation> reread = ReadReportStation(written, "written");
  ASSERT_TRUE(reread.ok()) << reread.error;
  for (const RecordTable t : kRecordTableOrder) {
    SCOPED_TRACE(std::string(RecordTableTitle(t)));
    EXPECT_EQ(RecordTableLines(t, reread.value), RecordTableLines(t, original));
  }
}

}  // namespace
}  // namespace qzv
