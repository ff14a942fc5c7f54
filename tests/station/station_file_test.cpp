// Writing and reading station files: exact layout, round trips, the header
// readers, corrections while reading and malformed files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "foundation/angle.h"
#include "station/distances.h"
#include "station/network_shapes.h"
#include "station/results.h"
#include "station/station_file.h"
#include "station/station_time.h"
#include "station_builders.h"

namespace qzv {
namespace {

using ::testing::HasSubstr;
using testing::Set;
using testing::Target;

StationHeader SampleHeader() {
  StationHeader h;
  h.surveyKind = "CONTROL";
  h.maker = "Leica";
  h.model = "TCA 2003";
  h.serialNo = "439234";
  h.atmConstant = "0.0";
  h.atmPressureFactor = "3876.0";
  h.additiveConstant = "0.60";
  h.scaleConstant = "1.20";
  h.observer = "Zhang San";
  h.recorder = "Li Si";
  h.weather = "晴";
  return h;
}

Tgeneral1Set OneTargetSet() {
  Tgeneral1Set s = Set({Target(1, 10.0010, 190.0004, 87.1520, 272.4450, {123.4567}, {123.4571})});
  s.startTime = StationDateTime(2023, 3, 15, 8, 30, 0);
  s.endTime = StationDateTime(2023, 3, 15, 8, 45, 10);
  return s;
}

TEST(StationFile, OneTargetOneSetLayout) {
  const StringList lines = StationToLines({"A", "B"}, SampleHeader(), {OneTargetSet()});
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "*A");
  EXPECT_EQ(lines[1], "CONTROL,Leica,TCA 2003,439234,0.0,3876.0,0.60,1.20");
  EXPECT_EQ(lines[2], "Zhang San,Li Si");
  EXPECT_EQ(lines[3], "晴");
  EXPECT_EQ(lines[4], "1:B");
  EXPECT_EQ(lines[5], "=1");
  EXPECT_EQ(lines[6], "0,1.5000,12.00,1013.00,2023-03-15 08:30:00,08:45:10");
  EXPECT_EQ(lines[7], "+1,1,1,1,1.5000,1,12.00,1013.00,0.00,0.00,0.00");
  EXPECT_EQ(lines[8], "0,10.00100,190.00040,6.00,10.000700");
  EXPECT_EQ(lines[9], "0,87.15200,272.44500,5.00,87.151500");
  EXPECT_EQ(lines[10], "0,123.4567,123.4571,0.4,123.4569");
  EXPECT_EQ(lines[11], "@A");
  // One target: no second point to reduce directions to. The distance carries
  // the header's additive (0.60 mm) and scale (1.20 ppm) constants.
  const double slope = CorrectedDistance(0, 1.2, 0.6, 1013, 12, 1013, 12, 3876, 123.4569);
  const coor_2 r = HorizDistHeightDiff(slope, 87.1515, 0.0);
  char expected[96];
  std::snprintf(expected, sizeof expected, "B,,,87.151500,1,%.4f,1,%.4f,%.4f,1", slope, r.x, r.y);
  EXPECT_EQ(lines[12], expected);
}

TEST(StationFile, PointListFiveEntriesALine) {
  const StringList lines = PointListLines({"S", "A", "B", "C", "D", "E", "F"});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1:A,\t2:B,\t3:C,\t4:D,\t5:E");
  EXPECT_EQ(lines[1], "6:F");
  EXPECT_EQ(PointListLines({"S"}), StringList{""});
}

TEST(StationFile, DistanceLineWithTwoReadingsAndZeros) {
  Tgeneral1Set s = Set({Target(1, 0.0, 180.0, 90.0, 270.0, {100.0012, 0.0}, {100.0016, 100.0010})});
  const StringList lines = SetToLines(s, 0);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "0,100.0012,0.0000,100.0016,100.0010,0.6,100.0013");
  Tgeneral1Set none = Set({Target(1, 0.0, 180.0, 90.0, 270.0, {0.0, 0.0}, {0.0, 0.0})});
  EXPECT_EQ(SetToLines(none, 0)[5], "0,0.0000,0.0000,0.0000,0.0000,0.0,0.0000");
}

TEST(StationFile, ResultsLineWithoutDistanceEndsWithEmptyFields) {
  Tgeneral1Set s1 = Set({Target(1, 0.0, 180.0, 90.0, 270.0), Target(2, 90.0, 270.0, 91.0, 269.0)});
  const StringList lines = StationToLines({"S", "A", "B"}, SampleHeader(), {s1});
  EXPECT_EQ(lines.back(), "B,90.000000,1,91.000000,1,,,");
  EXPECT_EQ(lines[lines.size() - 2], "A,0.000000,1,90.000000,1,,,");
}

// A target beside the initial direction whose reduced directions of three
// sets (+0.4″, +0.15″, −0.55″) average to 0: the mean lands a hair below
// 360° and must still be written inside [0°, 360°), or the network reader
// drops its "L" line.
TEST(StationFile, MeanDirectionJustBelowFullCircleIsWrittenAsZero) {
  const TstnSurveydata data = {Set({testing::DirectionTarget(1, 55.35105, 235.35104),
                                    testing::DirectionTarget(2, 55.35107, 235.35110)}),
                               Set({testing::DirectionTarget(1, 55.35107, 235.35109),
                                    testing::DirectionTarget(2, 55.35114, 235.35105)}),
                               Set({testing::DirectionTarget(1, 55.35104, 235.35108),
                                    testing::DirectionTarget(2, 55.35104, 235.35097)})};
  const StringList lines = StationToLines({"S", "A", "B"}, SampleHeader(), data);
  EXPECT_EQ(lines.back(), "B,0.000000,3,,,,,");
  const StringList block = StationBlock({lines[lines.size() - 3], lines[lines.size() - 2], lines.back()});
  EXPECT_EQ(block.back(), "B,L,0.000000");
}

TstnSurveydata VariedData() {
  TstnSurveydata data;
  Tgeneral1Set s1 = OneTargetSet();
  s1.points.push_back(
      Target(2, 95.3012, 275.3008, 91.0203, 268.5949, {250.1234, 250.1236}, {250.1238, 0.0}, 1.62));
  s1.points.back().prismName = "prism 3";
  s1.points.back().prismConst = -30;
  s1.points.back().prismOffset = 25.5;
  s1.points.back().prismOffsetV = -12.25;
  s1.points.back().pressure = 1008.4f;
  s1.points.back().temperature = 18.6f;
  s1.points.push_back(testing::DirectionTarget(3, 200.0001, 20.0003));
  data.push_back(s1);
  Tgeneral1Set cancelled = OneTargetSet();
  cancelled.setFlag = kFlagDiscarded;
  cancelled.instHeight = 1.437f;
  data.push_back(cancelled);
  Tgeneral1Set s3 = OneTargetSet();
  s3.points[0].dirFlag = kFlagOutOfTolerance;
  s3.points[0].zenFlag = kFlagAccepted;
  s3.points[0].distFlag = kFlagNotAccepted;
  data.push_back(s3);
  // The instrument constants of the header, as the worker stores them.
  for (Tgeneral1Set& set : data) {
    set.additiveConstant = 0.6f;
    set.scaleConstant = 1.2f;
  }
  return data;
}

TEST(StationFile, WriteReadWriteIsByteIdentical) {
  const StringList names = {"KZ01", "B", "C", "D"};
  const StringList first = StationToLines(names, SampleHeader(), VariedData());
  const auto read = LinesToStation(first, false);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.value.names, names);
  const StringList second = StationToLines(read.value.names, ReadHeaderAtTop(first), read.value.data);
  EXPECT_EQ(second, first);
}

TEST(StationFile, ReadBackKeepsEveryStoredField) {
  const TstnSurveydata data = VariedData();
  const auto read = LinesToStation(StationToLines({"KZ01", "B", "C", "D"}, SampleHeader(), data), false);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.value.data.size(), data.size());
  for (std::size_t s = 0; s < data.size(); ++s) {
    SCOPED_TRACE("set " + std::to_string(s));
    const Tgeneral1Set& a = data[s];
    const Tgeneral1Set& b = read.value.data[s];
    EXPECT_EQ(b.setFlag, a.setFlag);
    EXPECT_FLOAT_EQ(b.instHeight, a.instHeight);
    EXPECT_FLOAT_EQ(b.pressure, a.pressure);
    EXPECT_FLOAT_EQ(b.temperature, a.temperature);
    EXPECT_FLOAT_EQ(b.atmPressureFactor, 3876.0f);  // from the header
    EXPECT_FLOAT_EQ(b.additiveConstant, 0.6f);
    EXPECT_FLOAT_EQ(b.scaleConstant, 1.2f);
    EXPECT_NEAR(b.startTime, a.startTime, 1e-9);
    EXPECT_NEAR(b.endTime, a.endTime - std::floor(a.endTime), 1e-9);
    ASSERT_EQ(b.points.size(), a.points.size());
    for (std::size_t p = 0; p < a.points.size(); ++p) {
      const TgeneralSurvey& x = a.points[p];
      const TgeneralSurvey& y = b.points[p];
      EXPECT_EQ(y.pntIndex, x.pntIndex);
      EXPECT_EQ(y.dirFlag, x.dirFlag);
      EXPECT_EQ(y.zenFlag, x.zenFlag);
      EXPECT_EQ(y.distFlag, x.distFlag);
      EXPECT_EQ(y.dirCount, x.dirCount);
      EXPECT_EQ(y.zenCount, x.zenCount);
      EXPECT_EQ(y.distCount, x.distCount);
      EXPECT_EQ(y.prismName, x.prismName);
      EXPECT_FLOAT_EQ(y.pressure, x.pressure);
      EXPECT_FLOAT_EQ(y.temperature, x.temperature);
      EXPECT_DOUBLE_EQ(y.prismConst, x.prismConst);
      EXPECT_DOUBLE_EQ(y.prismOffset, x.prismOffset);
      EXPECT_DOUBLE_EQ(y.prismOffsetV, x.prismOffsetV);
      ASSERT_EQ(y.values.size(), x.values.size());
      for (std::size_t i = 0; i < x.values.size(); ++i) {
        EXPECT_NEAR(y.values[i], x.values[i], 1e-9) << "value " << i;
      }
    }
  }
}

TEST(StationFile, AlternateDateFormatIsAccepted) {
  StringList lines = StationToLines({"A", "B"}, SampleHeader(), {OneTargetSet()});
  lines[6] = "0,1.5000,12.00,1013.00,2023/3/5 8:05:09,9:10:11";
  const auto read = LinesToStation(lines, false);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(SetToLines(read.value.data[0], 0)[1], "0,1.5000,12.00,1013.00,2023-03-05 08:05:09,09:10:11");
}

TEST(StationFile, MalformedFilesNameTheLine) {
  struct Case {
    const char* name;
    int line;  // 0-based line to replace, or −1 to append
    const char* text;
    const char* expected;  // part of the message
  };
  const Case cases[] = {
      {"prism height not a number", 7, "+1,1,1,1,1.5x00,1,12.00,1013.00,0.00,0.00,0.00",
       "line 8: prism height"},
      {"set line too short", 6, "0,1.5000,12.00,1013.00", "line 7: set line has 4 fields"},
      {"distance line short of its counts", 10, "0,123.4567",
       "line 11: distance line has 2 fields, 3 expected"},
      {"value line missing", 10, "=2", "line 8: target line announces a distance line"},
      {"value line in excess", -1, "0,1.00000,2.00000,0,0", "line 12: value line without a target line"},
      {"month out of range", 6, "0,1.5000,12.00,1013.00,2023-13-15 08:30:00,08:45:10", "line 7: start time"},
      {"hour out of range", 6, "0,1.5000,12.00,1013.00,2023-03-15 08:30:00,25:45:10", "line 7: end time"},
      {"empty date", 6, "0,1.5000,12.00,1013.00,,08:45:10", "line 7: start time"},
      {"flag out of range", 8, "300,10.00100,190.00040,6.00,10.000700", "line 9: direction flag"},
      {"target beyond the point list", 7, "+2,1,1,1,1.5000,1,12.00,1013.00,0.00,0.00,0.00",
       "line 8: target number"},
      {"direction count 2", 7, "+1,2,1,1,1.5000,1,12.00,1013.00,0.00,0.00,0.00", "line 8: direction count"},
      {"header constant", 1, "CONTROL,Leica,TCA2003,1,x,3876.0,0.60,1.20", "line 2: reference constant"},
      {"point list numbering", 4, "2:B", "line 5: point list entry '2:B'"},
      {"reading not finite", 10, "0,inf,123.4571,0.4,123.4569", "line 11: distance reading"},
  };
  const StringList good = StationToLines({"A", "B"}, SampleHeader(), {OneTargetSet()});
  ASSERT_TRUE(LinesToStation(good, false).ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringList lines(good.begin(), good.end() - 2);  // without the results section
    if (c.line < 0) {
      lines.push_back(c.text);
    } else {
      lines[c.line] = c.text;
    }
    const auto read = LinesToStation(lines, false, "STN.txt");
    EXPECT_THAT(read.error, HasSubstr(std::string("STN.txt: ") + c.expected));
    EXPECT_TRUE(read.value.names.empty());
    EXPECT_TRUE(read.value.data.empty());
  }
}

TEST(StationFile, ShortAndEmptyFiles) {
  const auto empty = LinesToStation({}, false);
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value.names.empty());
  const auto noStar = LinesToStation({"junk", "=1"}, false);
  EXPECT_TRUE(noStar.ok());
  EXPECT_TRUE(noStar.value.names.empty());
  const auto noSets = LinesToStation({"*A", "CONTROL,,,,,,,", ",", "", "1:B,\t2:C", "@A", "B,,,,,,,"}, false);
  ASSERT_TRUE(noSets.ok()) << noSets.error;
  EXPECT_EQ(noSets.value.names, (StringList{"A", "B", "C"}));
  EXPECT_TRUE(noSets.value.data.empty());
  // Carriage returns and a byte order mark from an editor are tolerated.
  StringList crlf = StationToLines({"A", "B"}, SampleHeader(), {OneTargetSet()});
  for (std::string& line : crlf) {
    line += "\r";
  }
  crlf[0] = "\xEF\xBB\xBF" + crlf[0];
  const auto read = LinesToStation(crlf, false);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.value.names, (StringList{"A", "B"}));
}

TEST(StationHeaderReaders, SplitAtCommaOnly) {
  const StringList lines = {"junk", "*STN 1", "CONTROL,Leica,TCA 2003,439234,0.0,3876.0,0.60,1.20",
                            "Zhang San,Li Si", "阴"};
  const StationHeader h = ReadStationHeader(lines);
  EXPECT_EQ(h.stationName, "STN 1");
  EXPECT_EQ(h.model, "TCA 2003");
  EXPECT_EQ(h.scaleConstant, "1.20");
  EXPECT_EQ(h.observer, "Zhang San");
  EXPECT_EQ(h.recorder, "Li Si");
  EXPECT_EQ(h.weather, "阴");

  StationHeader kept;
  kept.observer = "kept";
  EXPECT_EQ(ReadStationHeader({"no star"}, kept), kept);
  EXPECT_EQ(ReadHeaderAtTop({"*A", "x", "y"}, kept), kept);
  const StationHeader partial = ReadStationHeader({"*A", "CONTROL"}, kept);
  EXPECT_EQ(partial.stationName, "A");
  EXPECT_EQ(partial.observer, "kept");
  const StationHeader top = ReadHeaderAtTop({"*A", "CONTROL,Sokkia", "Wang", "雨,extra"});
  EXPECT_EQ(top.maker, "Sokkia");
  EXPECT_EQ(top.recorder, "");
  EXPECT_EQ(top.weather, "雨");
}

TEST(StationHeaderReaders, CommasInTextsCannotShiftFields) {
  StationHeader h = SampleHeader();
  h.model = "TS30,R500";
  const StringList lines = HeaderToLines(h);
  EXPECT_EQ(lines[0], "CONTROL,Leica,TS30;R500,439234,0.0,3876.0,0.60,1.20");
}

TEST(StationFile, CorrectWhileReading) {
  TstnSurveydata data = VariedData();
  const StringList lines = StationToLines({"KZ01", "B", "C", "D"}, SampleHeader(), data);
  const auto raw = LinesToStation(lines, false);
  const auto corrected = LinesToStation(lines, true);
  ASSERT_TRUE(corrected.ok()) << corrected.error;
  const TgeneralSurvey& r = raw.value.data[0].points[1];
  const TgeneralSurvey& c = corrected.value.data[0].points[1];
  const Tgeneral1Set& set = raw.value.data[0];
  // Readings 250.1234, 250.1236 | 250.1238, 0: positive ones corrected, 0 stays 0.
  const int n = r.ValueCount();
  for (int i : {2, 3, n + 2}) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(c.values[i],
                CorrectedDistance(-30, 1.2, 0.6, 1008.4f, 18.6f, 1013.0, 12.0, 3876, r.values[i]), 1e-6);
  }
  EXPECT_EQ(c.values[n + 3], 0.0);
  // Eccentric offset: 25.5 mm across the mean corrected slope distance.
  const double slope = (c.values[2] + c.values[3] + c.values[n + 2]) / 3;
  const double e = 0.0255 / (slope * std::sin(DmsToRad(MeanZenith(r.values[1], r.values[n + 1]))));
  EXPECT_NEAR(AngleDifference(DmsToRad(c.values[0]), DmsToRad(r.values[0])), e, 1e-9);
  EXPECT_NEAR(AngleDifference(DmsToRad(c.values[n]), DmsToRad(r.values[n])), e, 1e-9);
  EXPECT_EQ(set.pressure, 1013.0f);
}

TEST(StationFile, StartAndEndTimes) {
  const StringList lines = StationToLines({"KZ01", "B", "C", "D"}, SampleHeader(), VariedData());
  const auto start = ReadStationStart(lines);
  ASSERT_TRUE(start.ok());
  EXPECT_NEAR(start.value, StationDateTime(2023, 3, 15, 8, 30, 0), 1e-9);
  const auto end = ReadStationEnd(lines);
  ASSERT_TRUE(end.ok());
  EXPECT_NEAR(end.value, StationDateTime(2023, 3, 15, 8, 45, 10), 1e-9);
  EXPECT_EQ(ReadStationStart({"*A"}).value, 0.0);
  EXPECT_EQ(ReadStationEnd({"*A"}).value, 0.0);
  EXPECT_FALSE(ReadStationEnd({"*A", "=1", "0,1,1,1,someday,08:00:00"}).ok());
}

TEST(StationFile, ResultsSectionOfAFile) {
  const auto dir = std::filesystem::temp_directory_path() / "qzv_station_results_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "KZ01.txt").string();
  {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : StationToLines({"KZ01", "B", "C", "D"}, SampleHeader(), VariedData())) {
      out << line << "\r\n";
    }
  }
  const StringList results = ReadStationResults(path);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0], "@KZ01");
  EXPECT_THAT(results[1], ::testing::StartsWith("B,"));
  EXPECT_TRUE(ReadStationResults((dir / "missing.txt").string()).empty());
  const auto loaded = LoadStationFile(path, false);
  EXPECT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_THAT(LoadStationFile((dir / "missing.txt").string(), false).error, HasSubstr("missing.txt"));
  std::filesystem::remove_all(dir);
}

TEST(StationTime, FormatsAndParses) {
  const double t = StationDateTime(2024, 2, 29, 23, 59, 59);
  EXPECT_EQ(FormatStationDateTime(t), "2024-02-29 23:59:59");
  EXPECT_EQ(FormatStationTime(t), "23:59:59");
  EXPECT_EQ(FormatStationDateTime(0), "1899-12-30 00:00:00");
  EXPECT_NEAR(*ParseStationDateTime("2024-02-29 23:59:59"), t, 1e-9);
  EXPECT_NEAR(*ParseStationDateTime("2024/2/29 23:59:59"), t, 1e-9);
  EXPECT_FALSE(ParseStationDateTime("2023-02-29 10:00:00"));
  EXPECT_FALSE(ParseStationDateTime("2023-02-28 10:60:00"));
  EXPECT_FALSE(ParseStationDateTime("yesterday"));
  EXPECT_NEAR(*ParseStationTime("9:05"), (9 * 60 + 5) / 1440.0, 1e-12);
  EXPECT_FALSE(ParseStationTime("9:5:00"));
}

}  // namespace
}  // namespace qzv

namespace qzv {
namespace {

TEST(StationFile, DiscardedSetTakesNoPartInResults) {
  TstnSurveydata data = VariedData();
  const StringList names = {"KZ01", "B", "C", "D"};
  data[1].points[0].values[0] = 200.0;  // would spoil every mean if it were used
  TstnSurveydata without = data;
  without.erase(without.begin() + 1);
  EXPECT_EQ(StationResultsLines(names, data), StationResultsLines(names, without));
}

TEST(StationFile, FailedReadingsKeepTheFileReadable) {
  Tgeneral1Set s = OneTargetSet();
  s.points[0].values[2] = std::nan("");  // face-left distance
  s.points[0].values[3] = HUGE_VAL;      // face-right direction
  const StringList lines = StationToLines({"A", "B"}, SampleHeader(), {s});
  EXPECT_EQ(lines[10], "0,0.0000,123.4571,0.0,123.4571");
  const auto read = LinesToStation(lines, false);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.value.data[0].points[0].values[3], 0.0);
}

TEST(StationFile, DerivedFieldsAreRecomputed) {
  StringList lines = StationToLines({"A", "B"}, SampleHeader(), {OneTargetSet()});
  const StringList original = lines;
  lines[8] = "0,10.00100,190.00040,99.99,1.000000";  // 2C and mean edited by hand
  lines[10] = "0,123.4567,123.4571,7.7,1.0000";      // spread and mean edited
  const auto read = LinesToStation(lines, false);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(StationToLines(read.value.names, ReadHeaderAtTop(lines), read.value.data), original);
}

}  // namespace
}  // namespace qzv
