// Point learning: importing a set's targets, learning by aiming, the
// "仪镜变换" rotation, and learning from the coordinate library through a
// plane transformation.

#include "observation/point_learning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/number.h"
#include "instrument/theodolite_server.h"
#include "meas_fixture.h"
#include "observation/learning_grid.h"

namespace qzv::meas_test {
namespace {

// An instrument that reads what the test sets.
class FakeInstrument : public TTheodoliteServer {
 public:
  FakeInstrument() : TTheodoliteServer("fake", true, 1) { measureMode = 2; }
  bool MeasureAngles() override {
    replyValues = {FormatAngleValue(hz), FormatAngleValue(v), FormatNum(12, 4, slope)};
    return true;
  }
  bool MeasureDistance(std::uint8_t) override { return MeasureAngles(); }
  bool GetATR() override { return atr; }
  bool FineAim(double, double) override { return true; }
  double hz = 0;  // rad
  double v = kPi / 2;
  double slope = 100;  // m
  bool atr = true;
};

int AddRow(TextGrid& grid, const std::string& name, const std::string& dir, const std::string& zen = "",
           const std::string& hd = "", const std::string& dh = "", const std::string& source = "") {
  const int row = grid.AppendRow();
  grid.SetCell(learn::kName, row, name);
  grid.SetCell(learn::kDirection, row, dir);
  grid.SetCell(learn::kZenith, row, zen);
  grid.SetCell(learn::kHorizDist, row, hd);
  grid.SetCell(learn::kHeightDiff, row, dh);
  grid.SetCell(learn::kSource, row, source);
  grid.SetCell(learn::kPrismHeight, row, "1.5");
  grid.SetCell(learn::kPrism, row, "1");
  return row;
}

TEST(PointLearning, ImportPutsTheRowsInTaskOrderWithTheirValues) {
  TextGrid grid = MakeLearnGrid();
  AddRow(grid, "A", "10.0000");
  AddRow(grid, "", "");
  AddRow(grid, "B", "20.0000");
  SetTask task;
  task.Append({"2,0,0", "b,100,1.800,3", "A,100,1.500,="});
  EXPECT_EQ(ImportDirectionPoints(grid, task, 0, LearnSetup{}), "");
  ASSERT_EQ(grid.DataRowCount(), 2);
  EXPECT_EQ(grid.Cell(learn::kName, 1), "B");
  EXPECT_EQ(grid.Cell(learn::kDirection, 1), "20.0000");
  EXPECT_EQ(grid.Cell(learn::kPrismHeight, 1), "1.800");
  EXPECT_EQ(grid.Cell(learn::kName, 2), "A");
  EXPECT_EQ(grid.Cell(learn::kDirection, 2), "10.0000");
  EXPECT_EQ(grid.Cell(learn::kPrism, 2), "=");
  EXPECT_EQ(ImportDirectionPoints(grid, SetTask{}, 0, LearnSetup{}), "还没有建立测回任务!");
}

TEST(PointLearning, AimedReadingIsLearnedAsFaceLeft) {
  struct Case {
    const char* name;
    double hzDeg, vDeg;    // what the instrument reads
    double wantHz, wantV;  // learned, degrees
  };
  for (const Case& c : {Case{"face left", 30, 80, 30, 80}, Case{"face right", 210, 280, 30, 80},
                        Case{"face right past 360", 100, 270, 280, 90}}) {
    SCOPED_TRACE(c.name);
    FakeInstrument inst;
    inst.hz = DegToRad(c.hzDeg);
    inst.v = DegToRad(c.vDeg);
    TextGrid grid = MakeLearnGrid();
    const int row = AddRow(grid, "A", "");
    grid.SetCell(learn::kPrism, row, "=");
    grid.tag = row;
    bool mirror = false;
    EXPECT_EQ(MeasureLearnedTarget(grid, inst, LearnSetup{}, false, mirror), "");
    EXPECT_NEAR(DmsToDeg(StrToFloatX(grid.Cell(learn::kDirection, row))), c.wantHz, 1e-4);
    EXPECT_NEAR(DmsToDeg(StrToFloatX(grid.Cell(learn::kZenith, row))), c.wantV, 1e-4);
    EXPECT_EQ(grid.Cell(learn::kSource, row), "1");
    EXPECT_EQ(grid.Cell(learn::kHorizDist, row), "");  // no distance for a hand-aimed target
  }
}

TEST(PointLearning, PrismTargetLearnsDistanceAndHeight) {
  FakeInstrument inst;
  inst.hz = DegToRad(45);
  inst.v = DegToRad(85);
  inst.slope = 200;
  TextGrid grid = MakeLearnGrid();
  const int row = AddRow(grid, "A", "");
  grid.selectedRow = row;
  bool mirror = false;
  EXPECT_EQ(MeasureLearnedTarget(grid, inst, LearnSetup{"", "S", 1.6}, false, mirror), "");
  const double v = DegToRad(85);
  EXPECT_NEAR(StrToFloatX(grid.Cell(learn::kHorizDist, row)), 200 * std::sin(v), 0.001);
  EXPECT_NEAR(StrToFloatX(grid.Cell(learn::kHeightDiff, row)), 1.6 + 200 * std::cos(v) - 1.5, 0.001);
  inst.slope = 0.05;
  EXPECT_EQ(MeasureLearnedTarget(grid, inst, LearnSetup{}, false, mirror),
            "A 方向的测量距离有误!\r\n请重新测量。");
}

TEST(PointLearning, RefusalsOfAimedMeasurement) {
  struct Case {
    const char* name;
    bool selected;
    std::uint8_t mode;
    bool atr;
    const char* message;
  };
  for (const Case& c : {Case{"no row", false, 2, true, "请先选择目标点再测量"},
                        Case{"pull mode", true, 1, true, "仪器不支持自动测量,请先设置仪器!"},
                        Case{"recognition off", true, 2, false, "自动照准开关没有打开，请先打开!"}}) {
    SCOPED_TRACE(c.name);
    FakeInstrument inst;
    inst.measureMode = c.mode;
    inst.atr = c.atr;
    TextGrid grid = MakeLearnGrid();
    const int row = AddRow(grid, "A", "");
    grid.selectedRow = c.selected ? row : 0;
    bool mirror = false;
    EXPECT_EQ(MeasureLearnedTarget(grid, inst, LearnSetup{}, false, mirror), c.message);
  }
}

TEST(PointLearning, MirrorTransformTurnsEveryOtherDirection) {
  FakeInstrument inst;
  inst.hz = DegToRad(12);
  inst.v = DegToRad(90);
  TextGrid grid = MakeLearnGrid();
  const int a = AddRow(grid, "A", "10.0000", "90.0000", "100.000", "0.000", "1");
  const int b = AddRow(grid, "B", "50.0000", "90.0000", "100.000", "10.000");
  grid.tag = a;
  bool mirror = true;
  EXPECT_EQ(MeasureLearnedTarget(grid, inst, LearnSetup{"", "S", 1.5}, true, mirror), "");
  EXPECT_FALSE(mirror);
  EXPECT_NEAR(StrToFloatX(grid.Cell(learn::kDirection, b)), 52.0, 1e-6);
  // B: 10 m above over 100 m.
  EXPECT_NEAR(DmsToDeg(StrToFloatX(grid.Cell(learn::kZenith, b))), RadToDeg(std::atan2(100.0, 10.0)), 1e-4);
}

// A frame turned by 30° and shifted: library = R·station + shift.
TGSIPoint ToLibrary(const TGSIPoint& p, int code) {
  const double t = DegToRad(30);
  TGSIPoint q = p;
  q.x = std::cos(t) * p.x - std::sin(t) * p.y + 1000;
  q.y = std::sin(t) * p.x + std::cos(t) * p.y + 2000;
  q.z = p.z + 50;
  q.code = static_cast<std::uint8_t>(code);
  return q;
}

TEST(PointLearning, LibraryNetIsTransformedIntoTheStationFrame) {
  const TGSIPoints station = {{"S", 0, 0, 0, 88, ""}, {"P1", 100, 0, 1, 88, ""}, {"P2", 0, 200, 2, 88, ""}};
  const TGSIPoint p3{"P3", -150, 80, 3, 0, ""};
  const TGSIPoints library = {ToLibrary(station[0], 88), ToLibrary(station[1], 88), ToLibrary(station[2], 88),
                              ToLibrary(p3, 77), ToLibrary({"P4", 5, 5, 0, 0, ""}, 0)};
  const TransformedNet net = TransformLibraryNet(station, library);
  ASSERT_EQ(net.converted, 4);
  ASSERT_EQ(net.points.size(), 5u);
  EXPECT_NEAR(net.points[3].x, p3.x, 0.001);
  EXPECT_NEAR(net.points[3].y, p3.y, 0.001);
  EXPECT_NEAR(net.points[3].z, p3.z, 0.001);
  EXPECT_EQ(net.points[3].code, 77);
  EXPECT_EQ(net.points[4].code, 0);

  const TransformedNet two = TransformLibraryNet({station[0], station[1]}, library);
  ASSERT_EQ(two.converted, 4);
  EXPECT_NEAR(two.points[3].x, p3.x, 0.001);
  EXPECT_NEAR(two.points[3].y, p3.y, 0.001);

  const TGSIPoints onlyOne = {library[0], library[3]};
  EXPECT_EQ(TransformLibraryNet(station, onlyOne).converted, 0);
}

TEST(PointLearning, LearnsUnmeasuredTargetsFromTheLibrary) {
  TempFolder project;
  const TGSIPoint p1{"P1", 100, 0, 1, 88, ""};
  const TGSIPoint p2{"P2", 0, 200, 2, 88, ""};
  const TGSIPoint p3{"P3", -150, 80, 3, 77, ""};
  StringList lines = {"KOR POINT COORDINATES LIB,Ver1.00", "B"};
  for (const TGSIPoint& p : {TGSIPoint{"S", 0, 0, 0, 88, ""}, p1, p2, p3}) {
    const TGSIPoint q = ToLibrary(p, p.code);
    lines.push_back(q.name + "," + FormatNum(12, 4, q.x) + "," + FormatNum(12, 4, q.y) + "," +
                    FormatNum(12, 4, q.z) + "," + std::to_string(q.code) + ",");
  }
  ASSERT_EQ(WriteLinesAtomic(JoinPath(project.str(), "COORDLIB.TXT"), lines), "");

  TextGrid grid = MakeLearnGrid();
  AddRow(grid, "P1", "0.00000", "89.00000", "100.000", "1.000", "1");
  AddRow(grid, "P2", "90.00000", "89.00000", "200.000", "2.000", "1");
  const int row = AddRow(grid, "P3", "");
  EXPECT_EQ(LearnFromLibrary(grid, LearnSetup{project.str(), "S", 1.5}, false), 0);
  const double hd = std::hypot(150.0, 80.0);
  EXPECT_NEAR(DmsToDeg(StrToFloatX(grid.Cell(learn::kDirection, row))), RadToDeg(std::atan2(80.0, -150.0)),
              1e-4);
  EXPECT_NEAR(StrToFloatX(grid.Cell(learn::kHorizDist, row)), hd, 0.002);
  EXPECT_NEAR(StrToFloatX(grid.Cell(learn::kHeightDiff, row)), 3, 0.002);
  EXPECT_NEAR(DmsToDeg(StrToFloatX(grid.Cell(learn::kZenith, row))), RadToDeg(std::atan2(hd, 3.0)), 1e-3);
}

}  // namespace
}  // namespace qzv::meas_test
