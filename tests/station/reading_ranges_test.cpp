// A station file holds only physical values: a reading, height or constant
// outside its range is a fault naming the line, and lines that are not a
// station file are not read as one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "station/station_file.h"
#include "station/station_time.h"
#include "station_builders.h"

namespace qzv {
namespace {

using ::testing::HasSubstr;
using testing::Set;
using testing::Target;

StringList GoodLines() {
  Tgeneral1Set s = Set({Target(1, 10.0010, 190.0004, 87.1520, 272.4450, {123.4567}, {123.4571})});
  s.startTime = StationDateTime(2023, 3, 15, 8, 30, 0);
  s.endTime = StationDateTime(2023, 3, 15, 8, 45, 10);
  StationHeader h;
  h.surveyKind = "CONTROL";
  const StringList lines = StationToLines({"A", "B"}, h, {s});
  return StringList(lines.begin(), lines.end() - 2);  // without the results section
}

// Lines of GoodLines: 1 header constants, 6 set line, 7 target line,
// 8 direction, 9 zenith, 10 distance.
TEST(ReadingRanges, ValuesOutsideTheirRangeAreFaultsOfTheirLine) {
  struct Case {
    const char* name;
    int line;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"distance 1e308", 10, "0,1e308,123.4571,0.4,123.4569",
       "line 11: distance reading '1e308' is outside 0 to 100000"},
      {"negative distance", 10, "0,123.4567,-5,0.4,123.4569", "line 11: distance reading '-5'"},
      {"distance beyond 100 km", 10, "0,123.4567,100000.1,0.4,123.4569", "line 11: distance reading"},
      {"zenith 1e308", 9, "0,1e308,272.44500,0,0", "line 10: face-left zenith distance '1e308'"},
      {"negative zenith", 9, "0,87.15200,-1,0,0", "line 10: face-right zenith distance '-1'"},
      {"direction 1e308", 8, "0,10.00100,1e308,0,0", "line 9: face-right direction '1e308'"},
      {"direction beyond the circle", 8, "0,360.5,190.00040,0,0", "line 9: face-left direction '360.5'"},
      {"prism height 1e308", 7, "+1,1,1,1,1e308,1,12.00,1013.00,0.00,0.00,0.00",
       "line 8: prism height '1e308'"},
      {"prism height 101 m", 7, "+1,1,1,1,101,1,12.00,1013.00,0.00,0.00,0.00", "line 8: prism height '101'"},
      {"target temperature", 7, "+1,1,1,1,1.5,1,1e30,1013.00,0.00,0.00,0.00", "line 8: temperature"},
      {"target pressure", 7, "+1,1,1,1,1.5,1,12.00,-3,0.00,0.00,0.00", "line 8: pressure '-3'"},
      {"prism constant", 7, "+1,1,1,1,1.5,1,12.00,1013.00,1001,0.00,0.00", "line 8: prism constant '1001'"},
      {"prism offset", 7, "+1,1,1,1,1.5,1,12.00,1013.00,0,1e300,0.00", "line 8: prism offset"},
      {"vertical offset", 7, "+1,1,1,1,1.5,1,12.00,1013.00,0,0,-1e9", "line 8: vertical prism offset"},
      {"instrument height", 6, "0,1e30,12.00,1013.00,2023-03-15 08:30:00,08:45:10",
       "line 7: instrument height"},
      {"set temperature", 6, "0,1.5,99,1013.00,2023-03-15 08:30:00,08:45:10", "line 7: temperature '99'"},
      {"set pressure", 6, "0,1.5,12,2000,2023-03-15 08:30:00,08:45:10", "line 7: pressure '2000'"},
      {"scale constant", 1, "CONTROL,,,,0,0,0,1e30", "line 2: scale constant"},
  };
  const StringList good = GoodLines();
  ASSERT_TRUE(LinesToStation(good, false).ok()) << LinesToStation(good, false).error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StringList lines = good;
    lines[c.line] = c.text;
    const auto read = LinesToStation(lines, false, "STN.txt");
    EXPECT_THAT(read.error, HasSubstr(std::string("STN.txt: ") + c.expected));
    EXPECT_TRUE(read.value.data.empty());
  }
}

TEST(ReadingRanges, ValuesAtTheEdgesOfTheirRangesRead) {
  StringList lines = GoodLines();
  lines[6] = "0,-100,-80,0,2023-03-15 08:30:00,08:45:10";
  lines[7] = "+1,1,1,1,100,1,80,1500,-1000,100000,-100000";
  lines[8] = "0,0,360,0,0";
  lines[9] = "0,0.00000,359.59599,0,0";
  lines[10] = "0,0,100000,0,0";
  const auto read = LinesToStation(lines, false);
  EXPECT_TRUE(read.ok()) << read.error;
}

TEST(ReadingRanges, JunkWithAStarLineIsNoStation) {
  struct Case {
    const char* name;
    StringList lines;
    const char* expected;
  };
  const Case cases[] = {
      {"junk where the point list stands",
       {"\x7f\x45\x4c\x46\x02", "*\x01\x02\x03", "\xff\xfe garbage", "", "x", "more junk \x10\x11"},
       "junk.bin: line 6: point list entry"},
      {"junk after a set marker",
       {"\x7f\x45\x4c\x46\x02", "*\x01\x02\x03", "\xff\xfe garbage", "", "more junk", "=\x03", "\x01"},
       "junk.bin: line 7: set line has 1 fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = LinesToStation(c.lines, false, "junk.bin");
    EXPECT_THAT(read.error, HasSubstr(c.expected));
  }
}

TEST(ReadingRanges, AFileWithLoneCarriageReturnsReadsLikeItsLines) {
  const StringList good = GoodLines();
  std::string bytes;
  for (const std::string& line : good) {
    bytes += line + "\r";
  }
  const auto path = std::filesystem::temp_directory_path() / "qzv_cr_only_station.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  const auto fromFile = LoadStationFile(path.string(), false);
  const auto fromLines = LinesToStation(good, false);
  std::filesystem::remove(path);
  ASSERT_TRUE(fromFile.ok()) << fromFile.error;
  EXPECT_EQ(fromFile.value.names, fromLines.value.names);
  ASSERT_EQ(fromFile.value.data.size(), 1u);
  EXPECT_EQ(fromFile.value.data[0].points.size(), 1u);
}

}  // namespace
}  // namespace qzv
