// Point learning: importing a set's targets, learning by aiming, the
// "仪镜变换" rotation, and learning from the coordinate library through a
// plane transformation.

#include "observation/point_learning.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/geometry.h"
#include "foundation/number.h"
#include "instrument/theodolite_server.h"
#include "meas_fixture.h"
#include "observation/learning_grid.h"
#include "observation/worker.h"
#include "sim/sim_operator.h"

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

// The learning rows of a set are its targets once each, in task order: a
// last line repeating the start target is where the set closes, no target.
TEST(PointLearning, ImportOfAWholeSetObservedAgainGivesEachTargetOneRow) {
  TextGrid grid = MakeLearnGrid();
  AddRow(grid, "C", "30.0000", "90.0000");
  AddRow(grid, "A", "10.0000", "90.0000");
  AddRow(grid, "B", "20.0000", "90.0000");
  SetTask task;
  task.Append({"4,0,0", "A,100,1.5000,1", "B,100,1.5000,1", "C,100,1.5000,1", "A,100,1.5000,1"});
  EXPECT_EQ(ImportDirectionPoints(grid, task, 0, LearnSetup{}), "");
  ASSERT_EQ(grid.DataRowCount(), 3);
  EXPECT_EQ(grid.Cell(learn::kName, 1), "A");
  EXPECT_EQ(grid.Cell(learn::kDirection, 1), "10.0000");
  EXPECT_EQ(grid.Cell(learn::kName, 2), "B");
  EXPECT_EQ(grid.Cell(learn::kName, 3), "C");
  EXPECT_EQ(ObservedLineCount(task.Sets()[0]), 4);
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
  // Mark to mark, with the curvature as the library's heights have it.
  EXPECT_NEAR(StrToFloatX(grid.Cell(learn::kHeightDiff, row)),
              1.6 + 200 * std::cos(v) - 1.5 + EarthCurvature(200 * std::sin(v)), 0.001);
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
  // B: 10 m above over 100 m, seen over the curvature.
  EXPECT_NEAR(DmsToDeg(StrToFloatX(grid.Cell(learn::kZenith, b))),
              RadToDeg(std::atan2(100.0, 10.0 - EarthCurvature(100))), 1e-4);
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

// Two neighbouring stations, A and B, 500 m apart, share targets from 20 m
// to 2 km from B, steep and flat. A is observed first and fills the
// library; at B one target is aimed at and the others are placed from the
// library, each so close to where the instrument will read it that the
// learned-position check (60″) passes.
std::string World(const std::string& station, double hi) {
  static const char* const kTargets =
      "target A xyz 1000.000 2000.000 50.000 height=1.500\n"
      "target B xyz 1300.000 2400.000 58.000 height=1.600\n"
      // From B: 20 m at zenith 70°, 27 m at 76°, 30 m at 110°, 150 m at 95°,
      // 800 m at 88°, 2 km at 91°.
      "target P20 xyz 1320.000 2400.000 65.700 height=1.200\n"
      "target P27 xyz 1300.000 2373.000 65.030 height=1.300\n"
      "target P30 xyz 1279.500 2421.900 47.200 height=1.500\n"
      "target P150 xyz 1150.000 2400.000 46.390 height=1.500\n"
      "target P800 xyz 1300.000 3200.000 87.480 height=1.500\n"
      "target P2000 xyz 3300.000 2400.000 25.300 height=1.500\n";
  std::string text = "model TS30\ngrade 1\nedm 1 1.5\nerrors 6 9 0\nseed 3\ninstrument-height " +
                     FormatNum(12, 3, hi) + "\nstation " + station + "\n";
  const StringList lines = SplitText(kTargets, "\n");
  for (const std::string& line : lines) {
    // A station does not see its own mark.
    const std::string name = line.empty() ? "" : SplitText(line, " ")[1];
    const bool own =
        (name == "A" && station.starts_with("1000.000")) || (name == "B" && station.starts_with("1300.000"));
    if (!line.empty() && !own) {
      text += line + "\n";
    }
  }
  return text;
}

StringList WorldTargets(bool fromA) {
  StringList lines;
  if (!fromA) {
    lines.push_back(TargetLine("A", "112", 1.5));
  } else {
    lines.push_back(TargetLine("B", "112", 1.6));
  }
  for (const auto& [name, height] : std::vector<std::pair<std::string, double>>{
           {"P20", 1.2}, {"P27", 1.3}, {"P30", 1.5}, {"P150", 1.5}, {"P800", 1.5}, {"P2000", 1.5}}) {
    lines.push_back(TargetLine(name, "112", height));
  }
  return lines;
}

TEST(PointLearning, NeighbouringStationPlacesShortSteepAndLongTargetsFromTheLibrary) {
  SimStation a(sim::ParseScene(World("1000.000 2000.000 50.000", 1.55), "A").scene);
  a.doc.station.prismSpacing = 0.5;
  a.AddSets(2, WorldTargets(true));
  a.LearnFromScene();
  ASSERT_TRUE(a.Run());
  ASSERT_EQ(a.doc.data.size(), 2u);
  ASSERT_TRUE(a.doc.recording.stationSaved);

  for (const bool bothFaces : {false, true}) {
    SCOPED_TRACE(bothFaces ? "both faces" : "face left");
    SimStation b(sim::ParseScene(World("1300.000 2400.000 58.000", 1.62), "B").scene);
    b.doc.recording.projectDir = a.folder.str();
    b.doc.recording.stationName = "B";
    b.AddSets(1, WorldTargets(false));
    const LearnSetup setup{a.folder.str(), "B", 1.62, 0, bothFaces};
    ImportDirectionPoints(b.doc.learnGrid, b.doc.task, 0, setup);
    // One target aimed at by the operator and measured.
    const int aimed = FindLearnRow(b.doc.learnGrid, "P800");
    ASSERT_GT(aimed, 0);
    ASSERT_TRUE(sim::SimulatedOperator(b.Sim()).Aim("P800", true));
    b.doc.learnGrid.tag = aimed;
    b.instrument->SetATR(true);
    bool mirror = false;
    ASSERT_EQ(MeasureLearnedTarget(b.doc.learnGrid, *b.instrument, setup, true, mirror), "");
    EXPECT_TRUE(b.Sim().FaceLeft());

    for (int row = 1; row < b.doc.learnGrid.RowCount(); ++row) {
      const std::string name = b.doc.learnGrid.Cell(learn::kName, row);
      SCOPED_TRACE(name);
      ASSERT_FALSE(Trim(b.doc.learnGrid.Cell(learn::kDirection, row)).empty());
      // Where the instrument reads the prism in face left.
      ASSERT_TRUE(sim::SimulatedOperator(b.Sim()).Aim(name, true));
      const coor_2 read = b.Sim().ReadAngles();
      const double dHz =
          AngleDifference(DmsToRad(StrToFloatX(b.doc.learnGrid.Cell(learn::kDirection, row))), read.x) *
          kSecondsPerRadian;
      const double dV =
          AngleDifference(DmsToRad(StrToFloatX(b.doc.learnGrid.Cell(learn::kZenith, row))), read.y) *
          kSecondsPerRadian;
      EXPECT_LT(std::fabs(dHz), kFaceDifferenceLimit) << dHz;
      EXPECT_LT(std::fabs(dV), kFaceDifferenceLimit) << dV;
    }
  }
}

}  // namespace
}  // namespace qzv::meas_test
