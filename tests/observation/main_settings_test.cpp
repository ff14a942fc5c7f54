#include "observation/main_settings.h"

#include <gtest/gtest.h>

namespace qzv {
namespace {

MainSettings EveryFieldChanged() {
  MainSettings s;
  s.limits = ApplyGradeDefaults(s.limits, 0);
  s.limits.dirSets = 4;
  s.limits.check2CInSet = 1;
  s.limits.zenSets = 3;
  s.limits.maxIndexInSet = 6;
  s.limits.distSets = 2;
  s.limits.distReadings = 3;
  s.limits.maxReadingSpread = 2;
  s.limits.maxDistBetweenSets = 4;
  s.limits.closeAbove = 5;
  s.limits.checkClosing = 0;
  s.stationName = "KZ07";
  s.observer = "张三";
  s.recorder = "李四";
  s.weatherIndex = 2;
  s.temperature = "21.5";
  s.pressure = "995.2";
  s.instrumentHeight = "1.623";
  s.prismSpacing = "0.8";
  s.autoLearn = false;
  s.projectDir = "/data/隧道/Project A";
  s.otherStations = true;
  s.excludeFlagged = false;
  s.automaticCheck = false;
  s.editorDirection = false;
  s.editorZenithDistance = false;
  s.editorReadings = "0";
  s.editorPrismHeight = "0.000";
  s.editorPrismName = "MINI";
  s.pauseAfterDirection = "0.5";
  s.pauseAfterSet = "3";
  s.beepAfterSet = false;
  s.extra.maxFaceDistDiff = 1;
  s.extra.steepSightDeg = 3;
  return s;
}

TEST(SvyParams, EveryFieldSurvivesWriteAndRead) {
  const MainSettings s = EveryFieldChanged();
  const StringList lines = SvyParamsLines(s);
  const SvyParamsRead read = ParseSvyParams(lines);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(SvyParamsLines(read.settings), lines);
  EXPECT_EQ(read.settings.limits, s.limits);
  EXPECT_EQ(read.settings.projectDir, s.projectDir);  // case and blanks kept
  EXPECT_EQ(read.settings.observer, "张三");
}

TEST(SvyParams, LayoutOfTheLines) {
  const StringList lines = SvyParamsLines(MainSettings{});
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "0,2");
  EXPECT_EQ(lines[1], "1,0,13,13,8,9,1,3");
  EXPECT_EQ(lines[2], "2,7,7");
  EXPECT_EQ(lines[3], "1,1,5,3");
  EXPECT_EQ(lines[4], "STN_A,,,0,12.0,1013.0,1.5,2,1");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "0,1,1");
  EXPECT_EQ(lines[7], "1,1,1,1,1.5,1");
}

TEST(SvyParams, AnEightLineFileOfAnOlderProgramReads) {
  const StringList lines = {
      "0,1",      "3,1,9,9,6,6,1,3", "2,5,5",          "1,2,5,3", "A1,王,刘,1,15.0,1002.0,1.55,2,0",
      "D:\\P1\\", "1,0,0",           "1,0,0,2,1.600,2"};
  const SvyParamsRead read = ParseSvyParams(lines);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.settings.limits.gradeIndex, 1);
  EXPECT_EQ(read.settings.limits.dirSets, 3);
  EXPECT_EQ(read.settings.limits.distReadings, 2);
  EXPECT_EQ(read.settings.stationName, "A1");
  EXPECT_EQ(read.settings.weatherIndex, 1);
  EXPECT_FALSE(read.settings.autoLearn);
  EXPECT_EQ(read.settings.projectDir, "D:\\P1\\");
  EXPECT_FALSE(read.settings.automaticCheck);
  EXPECT_FALSE(read.settings.editorZenithDistance);
  EXPECT_EQ(read.settings.editorPrismHeight, "1.600");
  EXPECT_EQ(read.settings.pauseAfterSet, "1");  // line 9 absent: default
}

TEST(SvyParams, BadTolerancesKeepTheirDefaultsAndAreReported) {
  // No wrap above 255 and no silent 0 for text.
  const SvyParamsRead read = ParseSvyParams({"0,7", "1,0,300,abc,,9,1,3", "2,7,-1"});
  EXPECT_EQ(read.settings.limits.gradeIndex, 2);
  EXPECT_EQ(read.settings.limits.max2CInSet, 13);
  EXPECT_EQ(read.settings.limits.max2CBetweenSets, 13);
  EXPECT_EQ(read.settings.limits.maxClosing, 8);
  EXPECT_EQ(read.settings.limits.maxVertBetweenSets, 7);
  EXPECT_EQ(read.problems.size(), 5u);
  EXPECT_NE(read.problems[1].find("第2行第3项“300”"), std::string::npos);
}

TEST(SvyParams, EmptyFileGivesTheDefaults) {
  const SvyParamsRead read = ParseSvyParams({});
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(SvyParamsLines(read.settings), SvyParamsLines(MainSettings{}));
}

TEST(LastProject, RoundTripAndShortFile) {
  const LastProject last{kMainFormKind, true, "/data/P1"};
  const auto read = ParseLastProject(LastProjectLines(last));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kind, "导线测量");
  EXPECT_TRUE(read->restores);
  EXPECT_EQ(read->path, "/data/P1");
  EXPECT_FALSE(ParseLastProject({"导线测量", "1"}));
}

TEST(SettingsTexts, SeparatorsAndProjectNames) {
  EXPECT_EQ(SeparatorFreeError("测站名", "A,1"), "测站名中不能有逗号“,”");
  EXPECT_EQ(SeparatorFreeError("观测", "a\nb"), "观测中不能有换行");
  EXPECT_EQ(SeparatorFreeError("观测", "张三"), "");
  EXPECT_EQ(ProjectNameOf("D:\\P1\\"), "P1");
  EXPECT_EQ(ProjectNameOf("/data/Tunnel 2/"), "Tunnel 2");
  EXPECT_EQ(ProjectNameOf(""), "");
}

}  // namespace
}  // namespace qzv

namespace qzv {
namespace {

TEST(StationSettings, EachFieldInItsRange) {
  struct Case {
    std::string MainSettings::*field;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {&MainSettings::instrumentHeight, "1.623", true}, {&MainSettings::instrumentHeight, "0", true},
      {&MainSettings::instrumentHeight, "-0.1", false}, {&MainSettings::instrumentHeight, "1.5m", false},
      {&MainSettings::instrumentHeight, "", false},     {&MainSettings::temperature, "-40", true},
      {&MainSettings::temperature, "60.1", false},      {&MainSettings::temperature, "1e1", false},
      {&MainSettings::pressure, "1013.25", true},       {&MainSettings::pressure, "101.3", false},
      {&MainSettings::pressure, "nan", false},          {&MainSettings::prismSpacing, "0", false},
      {&MainSettings::prismSpacing, "+2", true},        {&MainSettings::pauseAfterDirection, "0", true},
      {&MainSettings::pauseAfterSet, "3601", false},    {&MainSettings::observer, "张,三", false},
      {&MainSettings::stationName, "KZ07", true},       {&MainSettings::recorder, "李四", true},
  };
  for (const Case& c : cases) {
    MainSettings s;
    s.*c.field = c.text;
    EXPECT_EQ(StationSettingsError(s).empty(), c.ok) << c.text << ": " << StationSettingsError(s);
  }
  MainSettings s;
  s.temperature = "99";
  EXPECT_EQ(StationSettingsError(s), "温度(℃)应为-40到60之间的数，现为“99”");
}

}  // namespace
}  // namespace qzv
