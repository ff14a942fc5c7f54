// Rebuilding a station file from its per-set backup pieces.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "station/station_file.h"
#include "station_builders.h"

namespace qzv {
namespace {

using testing::Set;
using testing::Target;

class RebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("qzv_rebuild_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    header_.surveyKind = "CONTROL";
    header_.maker = "Leica";
    header_.model = "TS30";
    header_.additiveConstant = "0.60";
    header_.atmPressureFactor = "3876.0";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const StringList& lines) {
    std::ofstream out(dir_ / name, std::ios::binary);
    for (const std::string& line : lines) {
      out << line << "\r\n";
    }
  }

  // A piece as the worker writes it: station name, point list, one set block.
  StringList Piece(const StringList& names, const Tgeneral1Set& set, int index) {
    StringList lines = {names[0]};
    for (const std::string& l : PointListLines(names)) {
      lines.push_back(l);
    }
    for (const std::string& l : SetToLines(set, index)) {
      lines.push_back(l);
    }
    return lines;
  }

  Tgeneral1Set NumberedSet(int k) {
    Tgeneral1Set s = Set({Target(1, 0.0, 180.0, 90.0, 270.0, {100.0 + k / 1000.0}, {100.0 + k / 1000.0})});
    s.additiveConstant = 0.6f;
    s.atmPressureFactor = 3876.0f;
    return s;
  }

  std::filesystem::path dir_;
  StationHeader header_;
};

TEST_F(RebuildTest, PiecesMergeInNumberOrder) {
  const StringList names = {"STN", "A", "B"};
  Write("BAKINST.TXT", HeaderToLines(header_));
  TstnSurveydata expected;
  for (int k = 1; k <= 10; ++k) {
    Write("STN.B" + std::to_string(k), Piece(names, NumberedSet(k), k - 1));
    expected.push_back(NumberedSet(k));
  }
  Write("STN.tsk", {"STN", "1", "1,1,1", "A,111,1.5,1"});
  const auto rebuilt = RebuildStationFromBackup(dir_.string());
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
  header_.stationName = "STN";
  EXPECT_EQ(rebuilt.value, StationToLines(names, header_, expected));
  // Raw readings: what the worker's own station file would hold.
  const auto read = LinesToStation(rebuilt.value, false);
  ASSERT_TRUE(read.ok());
  EXPECT_DOUBLE_EQ(read.value.data[9].points[0].values[2], 100.010);
}

TEST_F(RebuildTest, NothingToRebuild) {
  EXPECT_TRUE(RebuildStationFromBackup(dir_.string()).value.empty());
  Write("STN.B1", Piece({"STN", "A"}, NumberedSet(1), 0));
  const auto noHeader = RebuildStationFromBackup(dir_.string());
  EXPECT_TRUE(noHeader.ok());
  EXPECT_TRUE(noHeader.value.empty());
  EXPECT_TRUE(RebuildStationFromBackup((dir_ / "missing").string()).value.empty());
}

TEST_F(RebuildTest, MalformedPieceIsNamed) {
  Write("BAKINST.TXT", HeaderToLines(header_));
  Write("STN.B1", Piece({"STN", "A"}, NumberedSet(1), 0));
  StringList bad = Piece({"STN", "A"}, NumberedSet(2), 1);
  bad[3] = "0,1.5000,12.00";  // the set line
  Write("STN.B2", bad);
  const auto rebuilt = RebuildStationFromBackup(dir_.string());
  EXPECT_THAT(rebuilt.error, ::testing::HasSubstr("STN.B2: line 4: set line has 3 fields"));
  EXPECT_TRUE(rebuilt.value.empty());
}

// A piece's first line is the station name whatever it begins with: a name
// that looks like a set marker is not taken for one.
TEST(RebuildFromPieces, AStationNameLikeAMarkerIsStillTheName) {
  const StringList header = {"CONTROL,Leica,TS30,1,0.0,0.0,0.00,0.00", "obs,rec", "晴"};
  for (const std::string name : {"=A", "@A", "+A", "=1"}) {
    SCOPED_TRACE(name);
    const std::vector<BackupPiece> pieces = {
        {"p1",
         {name, "1:T", "=1", "0,1.5000,12.00,1013.00,2023-01-01 08:00:00,08:10:00",
          "+1,1,0,0,1.5000,1,12.00,1013.00,0.00,0.00,0.00", "0,0.00000,180.00000,0.00,0.000000"}},
    };
    const auto rebuilt = RebuildStationFromPieces(header, pieces);
    ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
    EXPECT_EQ(rebuilt.value[0], "*" + name);
    EXPECT_EQ(rebuilt.value[4], "1:T");
    EXPECT_EQ(rebuilt.value[5], "=1");
    const auto read = LinesToStation(rebuilt.value, false);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.names, (StringList{name, "T"}));
    EXPECT_EQ(read.value.data.size(), 1u);
  }
}

TEST(RebuildFromPieces, AResultsLineLikeASetMarkerIsNoSet) {
  const StringList lines = {"*S",
                            "CONTROL,,,,0,0,0,0",
                            ",",
                            "",
                            "1:=T",
                            "=1",
                            "0,1.5000,12.00,1013.00,2023-01-01 08:00:00,08:10:00",
                            "+1,1,0,0,1.5000,1,12.00,1013.00,0.00,0.00,0.00",
                            "0,0.00000,180.00000,0.00,0.000000",
                            "@S",
                            "=T,0.000000,1,,,,"};
  const Parsed<double> end = ReadStationEnd(lines);
  ASSERT_TRUE(end.ok()) << end.error;
  EXPECT_GT(end.value, 0.0);
}

TEST(RebuildFromPieces, LastPieceGivesThePointList) {
  const StringList header = {"CONTROL,Leica,TS30,1,0.0,0.0,0.00,0.00", "obs,rec", "晴"};
  const std::vector<BackupPiece> pieces = {
      {"p1",
       {"S", "1:A", "=1", "0,1.5000,12.00,1013.00,2023-01-01 08:00:00,08:10:00",
        "+1,1,0,0,1.5000,1,12.00,1013.00,0.00,0.00,0.00", "0,0.00000,180.00000,0.00,0.000000"}},
      {"p2",
       {"S", "1:A,\t2:B", "=2", "0,1.5000,12.00,1013.00,2023-01-01 08:20:00,08:30:00",
        "+2,1,0,0,1.5000,1,12.00,1013.00,0.00,0.00,0.00", "0,10.00000,190.00000,0.00,10.000000"}},
  };
  const auto rebuilt = RebuildStationFromPieces(header, pieces);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error;
  EXPECT_EQ(rebuilt.value[0], "*S");
  EXPECT_EQ(rebuilt.value[4], "1:A,\t2:B");
  EXPECT_EQ(rebuilt.value[5], "=1");
  EXPECT_TRUE(RebuildStationFromPieces(header, {}).value.empty());
}

}  // namespace
}  // namespace qzv
