#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/coordlib.h"
#include "foundation/points.h"

namespace qzv {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "KOR POINT COORDINATES LIB,Ver1.00";

TGSIPoint Point(std::string name, double x, double y, double z, std::uint8_t code = 0,
                std::string note = {}) {
  TGSIPoint p;
  p.name = std::move(name);
  p.x = x;
  p.y = y;
  p.z = z;
  p.code = code;
  p.note = std::move(note);
  return p;
}

// A fresh project folder per test, removed afterwards.
class CoordLibFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("qzv_coordlib_" + std::to_string(rd()));
    fs::create_directories(dir_);
    path_ = (dir_ / "COORDLIB.TXT").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void WriteRaw(const std::string& path, const std::string& bytes) const {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  void WriteLines(const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const auto& line : lines) {
      bytes += line + "\r\n";
    }
    WriteRaw(path_, bytes);
  }
  static std::string ReadRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> FileLines() const {
    const std::string bytes = ReadRaw(path_);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", start);
      EXPECT_NE(std::string::npos, end) << "line without CR LF at byte " << start;
      if (end == std::string::npos) {
        break;
      }
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
  CoordLibUpdate Update(std::string_view station, const TGSIPoints& points) const {
    return UpdateCoordinateLibrary(dir_.string(), station, points);
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(CoordLibFile, MissingFileReadsEmpty) {
  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  EXPECT_TRUE(lib.ok());
  EXPECT_TRUE(lib.subNets.empty());
}

TEST_F(CoordLibFile, HeaderOnlyThenUpdate) {
  WriteLines({kHeader});
  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(1u, lib.subNets.size());
  EXPECT_EQ("", lib.subNets[0].name);
  EXPECT_TRUE(lib.subNets[0].points.empty());

  const CoordLibUpdate u =
      Update("St1", {Point("p12", 123.4567, -45, 1.23456, 88), Point("A", 1, 2, 3, 11, "tower")});
  ASSERT_TRUE(u.ok) << u.error;
  EXPECT_EQ("", u.backupPath);
  const std::vector<std::string> expected = {kHeader, "ST1", "P12,123.4567,-45.0000,1.23456,88,",
                                             "A,1.0000,2.0000,3.00000,11,tower"};
  EXPECT_EQ(expected, FileLines());
}

TEST_F(CoordLibFile, MissingFileUpdateStartsANewLibrary) {
  ASSERT_TRUE(Update("K1", {Point("T1", 10, 20, 0.5, 77)}).ok);
  const std::vector<std::string> expected = {kHeader, "K1", "T1,10.0000,20.0000,0.50000,77,"};
  EXPECT_EQ(expected, FileLines());
}

TEST_F(CoordLibFile, FreePointsStayOnTopAndNewestSubNetComesFirst) {
  WriteLines({kHeader, "F1,1,2,3,0,free point", "", "OLD", "Q,5,6,7,1,"});
  ASSERT_TRUE(Update("S1", {Point("T1", 10, 0, 0, 11)}).ok);
  ASSERT_TRUE(Update("s1", {Point("T1", 10.5, 0, 0, 11)}).ok);

  const std::vector<std::string> expected = {
      kHeader, "F1,1.0000,2.0000,3.00000,0,free point", "S1",  "T1,10.5000,0.0000,0.00000,11,",
      "S1",    "T1,10.0000,0.0000,0.00000,11,",         "OLD", "Q,5.0000,6.0000,7.00000,1,"};
  EXPECT_EQ(expected, FileLines());

  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(4u, lib.subNets.size());
  EXPECT_EQ("", lib.subNets[0].name);
  EXPECT_EQ("S1", lib.subNets[1].name);
  EXPECT_NEAR(10.5, lib.subNets[1].points.at(0).x, 1e-12);
  EXPECT_EQ("S1", lib.subNets[2].name);
  EXPECT_NEAR(10.0, lib.subNets[2].points.at(0).x, 1e-12);
}

TEST_F(CoordLibFile, NamesAndFieldsAsRead) {
  WriteLines(
      {kHeader, "st 1", "p1,1.5,-2.25,3,300,", "p2,,,,-1", ",9,9,9,9,no name", "  ", "p3,1,2,3, 12 ,a,b"});
  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(2u, lib.subNets.size());
  EXPECT_TRUE(lib.subNets[0].points.empty());
  EXPECT_EQ("ST 1", lib.subNets[1].name);
  const TGSIPoints& pts = lib.subNets[1].points;
  ASSERT_EQ(3u, pts.size());
  EXPECT_EQ("P1", pts[0].name);
  EXPECT_EQ(1.5, pts[0].x);
  EXPECT_EQ(-2.25, pts[0].y);
  EXPECT_EQ(3, pts[0].z);
  EXPECT_EQ(44, pts[0].code);
  EXPECT_EQ("", pts[0].note);
  EXPECT_EQ("P2", pts[1].name);
  EXPECT_EQ(0, pts[1].x);
  EXPECT_EQ(255, pts[1].code) << "a negative code is taken modulo 256";
  EXPECT_EQ("P3", pts[2].name);
  EXPECT_EQ(12, pts[2].code);
  EXPECT_EQ("a", pts[2].note) << "fields after the note are ignored";
}

TEST_F(CoordLibFile, ChineseNamesAreCutAtCharacterBoundaries) {
  const std::string longName = "北塔顶部标志点";  // 21 bytes
  const std::string longNote(78, 'n');
  WriteLines({kHeader, "测站一", longName + ",1,2,3,11," + longNote + "注释"});
  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(2u, lib.subNets.size());
  EXPECT_EQ("测站一", lib.subNets[1].name);
  ASSERT_EQ(1u, lib.subNets[1].points.size());
  EXPECT_EQ("北塔顶部标", lib.subNets[1].points[0].name);
  EXPECT_EQ(longNote, lib.subNets[1].points[0].note);

  ASSERT_TRUE(Update("测站二", {Point("塔尖a", 1, 2, 3, 11)}).ok);
  const std::vector<std::string> lines = FileLines();
  ASSERT_EQ(5u, lines.size());
  EXPECT_EQ("测站二", lines[1]);
  EXPECT_EQ("塔尖A,1.0000,2.0000,3.00000,11,", lines[2]);
  EXPECT_EQ("测站一", lines[3]);
  EXPECT_EQ("北塔顶部标,1.0000,2.0000,3.00000,11," + longNote, lines[4]);
}

struct BadCodeCase {
  std::string name;
  std::string line;
  std::string field;
};

TEST_F(CoordLibFile, BadCodeAbandonsReadAndUpdate) {
  const std::vector<BadCodeCase> cases = {
      {"text", "P1,1,2,3,abc,", "abc"},  {"decimal", "P1,1,2,3,1.5,", "1.5"},
      {"empty", "P1,1,2,3,,note", "“”"}, {"missing fields", "P1,1,2", "“”"},
      {"sign only", "P1,1,2,3,-,", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLines({kHeader, "S1", "OK1,1,2,3,4,", c.line});
    const std::string before = ReadRaw(path_);

    const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
    EXPECT_FALSE(lib.ok());
    EXPECT_TRUE(lib.subNets.empty());
    EXPECT_NE(std::string::npos, lib.error.find(path_)) << lib.error;
    EXPECT_NE(std::string::npos, lib.error.find("第4行")) << lib.error;
    EXPECT_NE(std::string::npos, lib.error.find(c.field)) << lib.error;

    const CoordLibUpdate u = Update("S2", {Point("T", 1, 1, 1)});
    EXPECT_FALSE(u.ok);
    EXPECT_EQ(lib.error, u.error);
    EXPECT_EQ(before, ReadRaw(path_)) << "the file was changed";
  }
}

// A point line whose values this program cannot write back unchanged stays
// in the file as it stands through every update.
TEST_F(CoordLibFile, LinesThatCannotBeWrittenBackUnchangedAreKeptAsTheyStand) {
  const std::vector<std::string> kept = {
      "P1,1e400,2,3,0,",     "P2,0x10,2,3,0,",          "P3,-,2,3,0,",      "P4,nan,2,3,0,",
      "P5,1,inf,3,0,",       "P6,3381501.99.06,2,3,0,", "P7,1,2,,0,note",   "P8,1.234567,2,3,0,",
      "P9,1,2,3.1234567,0,", "P11,1,2,3,300,",          "P13,1e304,2,3,0,", "P12,1,2,3,-1,",
  };
  for (const std::string& line : kept) {
    SCOPED_TRACE(line);
    WriteLines({kHeader, "F1,1,2,3,0,", line, "OLD", line});
    const CoordLibUpdate u = Update("S1", {Point("T", 1, 1, 1)});
    ASSERT_TRUE(u.ok) << u.error;
    const std::vector<std::string> expected = {
        kHeader, "F1,1.0000,2.0000,3.00000,0,", line, "S1", "T,1.0000,1.0000,1.00000,0,", "OLD", line};
    EXPECT_EQ(expected, FileLines());
  }
}

TEST_F(CoordLibFile, LinesEndingInALoneCarriageReturnAreLines) {
  WriteRaw(path_, kHeader + "\rS\rP,1,2,3,4,\r");
  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(2u, lib.subNets.size());
  EXPECT_EQ(1u, lib.subNets[1].points.size());
}

TEST_F(CoordLibFile, FileWithoutHeaderIsKeptAside) {
  const std::string foreign = "some other list\r\nP1,1,2,3,4,\r\n";
  WriteRaw(path_, foreign);
  EXPECT_TRUE(ReadCoordinateLibrary(path_).subNets.empty());

  const CoordLibUpdate first = Update("S1", {Point("T", 1, 1, 1)});
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(path_ + ".bak", first.backupPath);
  EXPECT_EQ(foreign, ReadRaw(first.backupPath));
  const std::vector<std::string> expected = {kHeader, "S1", "T,1.0000,1.0000,1.00000,0,"};
  EXPECT_EQ(expected, FileLines());

  WriteRaw(path_, "kor point coordinates lib,Ver1.00\r\n");  // the header is case-sensitive
  const CoordLibUpdate second = Update("S2", {});
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(path_ + ".bak1", second.backupPath);
  EXPECT_EQ(foreign, ReadRaw(path_ + ".bak"));
}

TEST_F(CoordLibFile, EmptyFileNeedsNoBackup) {
  WriteRaw(path_, "");
  const CoordLibUpdate u = Update("S1", {});
  ASSERT_TRUE(u.ok) << u.error;
  EXPECT_EQ("", u.backupPath);
  EXPECT_FALSE(fs::exists(path_ + ".bak"));
}

TEST_F(CoordLibFile, EmptyStationNameIsRefused) {
  WriteLines({kHeader, "F1,1,2,3,0,"});
  const std::string before = ReadRaw(path_);
  const CoordLibUpdate u = Update("  ", {Point("T", 1, 1, 1)});
  EXPECT_FALSE(u.ok);
  EXPECT_FALSE(u.error.empty());
  EXPECT_EQ(before, ReadRaw(path_));
}

TEST_F(CoordLibFile, HeaderAfterByteOrderMarkIsAccepted) {
  WriteRaw(path_, "\xEF\xBB\xBF" + kHeader + "\r\nS\r\nP,1,2,3,4,\r\n");
  const CoordinateLibrary lib = ReadCoordinateLibrary(path_);
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(2u, lib.subNets.size());
  EXPECT_EQ(1u, lib.subNets[1].points.size());
}

TEST(SubNetLines, SeparatorsAndLineBreaksStayInsideTheirField) {
  const StringList lines = SubNetLines("a,b", {Point("x,y", 1, 2, 3, 5, "one, two\r\nthree")});
  const StringList expected = {"A;B", "X;Y,1.0000,2.0000,3.00000,5,one; two  three"};
  EXPECT_EQ(expected, lines);
  EXPECT_EQ((StringList{"P,0.0000,0.0000,0.00000,0,"}), SubNetLines("", {Point("p", 0, 0, 0)}));
}

TEST(ParseCoordinateLibrary, WrittenLinesReadBack) {
  const TGSIPoints points = {Point("A1", 3512345.6789, -512000.1234, 12.34567, 88, "备注"),
                             Point("B2", -0.5, 0.25, -1e-5, 255, "")};
  StringList lines = {kHeader};
  const StringList sub = SubNetLines("K7", points);
  lines.insert(lines.end(), sub.begin(), sub.end());
  const CoordinateLibrary lib = ParseCoordinateLibrary(lines, "mem");
  ASSERT_TRUE(lib.ok()) << lib.error;
  ASSERT_EQ(2u, lib.subNets.size());
  ASSERT_EQ(points.size(), lib.subNets[1].points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(points[i].name);
    const TGSIPoint& p = lib.subNets[1].points[i];
    EXPECT_EQ(points[i].name, p.name);
    EXPECT_NEAR(points[i].x, p.x, 5e-5);
    EXPECT_NEAR(points[i].y, p.y, 5e-5);
    EXPECT_NEAR(points[i].z, p.z, 5e-6);
    EXPECT_EQ(points[i].code, p.code);
    EXPECT_EQ(points[i].note, p.note);
  }
}

TEST(FindPoint, CaseInsensitiveFirstMatch) {
  const TGSIPoints points = {Point("A", 0, 0, 0), Point("B", 0, 0, 0), Point("PT7", 0, 0, 0),
                             Point("C", 0, 0, 0), Point("D", 0, 0, 0), Point("PT7", 1, 1, 1)};
  EXPECT_EQ(2, FindPoint("pt7", points));
  EXPECT_EQ(-1, FindPoint("pt8", points));
  EXPECT_EQ(-1, FindPoint("a", {}));
}

struct CodeClassCase {
  int code;
  int cls;
};

TEST(CodeClass, DigitsDecide) {
  const std::vector<CodeClassCase> cases = {{88, 3}, {80, 2}, {8, 1}, {0, 0}, {101, 3}, {100, 2}, {255, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.cls, CodeClass(c.code));
    EXPECT_EQ(c.cls, PointCodeClass(Point("P", 0, 0, 0, static_cast<std::uint8_t>(c.code))));
  }
}

}  // namespace
}  // namespace qzv
