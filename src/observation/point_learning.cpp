#include "observation/point_learning.h"

#include <cmath>
#include <optional>
#include <set>

#include "foundation/angle.h"
#include "foundation/coordlib.h"
#include "foundation/files.h"
#include "foundation/geometry.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/theodolite_server.h"
#include "network/transform.h"
#include "observation/current_set.h"
#include "observation/learning_grid.h"

namespace qzv {

namespace {

constexpr int kStationCode = 88;
constexpr int kMeasuredCode = 88;
constexpr int kConvertedCode = 77;
constexpr double kAimSearchWindow = 0.08;  // rad, both axes
constexpr double kShortestDistance = 0.1;  // m
// Height errors of the common points of a library sub-net: what a station's
// own library height may be off (m), and what a measured target's height
// may be off per metre of distance (unknown index error, refraction).
constexpr double kLibraryHeightError = 0.005;
constexpr double kZenithError = 10 / 206264.806;        // rad
constexpr double kLargestIndexError = 60 / 206264.806;  // rad

double CellNumber(const TextGrid& grid, int col, int row) {
  return StrToFloatX(grid.Cell(col, row));
}

bool CellEmpty(const TextGrid& grid, int col, int row) {
  return Trim(grid.Cell(col, row)).empty();
}

std::string Fixed(int decimals, double v) {
  return FormatNum(12, decimals, v);
}

// The face-left direction and zenith (rad) of the instrument's last reading.
struct FaceLeftReading {
  double hz = 0;
  double v = 0;
  bool ok = false;
};

FaceLeftReading TakeLearnedReading(TextGrid& grid, int row, TTheodoliteServer& instrument) {
  FaceLeftReading r;
  r.ok = instrument.MeasureAngles() && instrument.replyValues.size() >= 2;
  if (!r.ok) {
    return r;
  }
  r.hz = StrToFloatX(instrument.replyValues[0]);
  r.v = StrToFloatX(instrument.replyValues[1]);
  if (r.v > kPi) {
    r.hz = ReverseAngle(r.hz);
    r.v = kTwoPi - r.v;
  }
  grid.SetCell(learn::kDirection, row, RadToDmsText(4, r.hz));
  grid.SetCell(learn::kZenith, row, FormatDms(4, RadToDms(r.v)));
  grid.SetCell(learn::kSource, row, kMeasuredSource);
  return r;
}

void RecomputeZenith(TextGrid& grid, int row, double hi) {
  const double hd = CellNumber(grid, learn::kHorizDist, row);
  if (!(hd > 0)) {
    return;
  }
  const double z = LearnedZenith(hd, CellNumber(grid, learn::kHeightDiff, row),
                                 CellNumber(grid, learn::kPrismHeight, row), hi);
  grid.SetCell(learn::kZenith, row, FormatDms(5, z));
}

// "仪镜变换": the instrument was set up again; every other learned direction
// turns with the remeasured one, and the zeniths follow the new height.
void TurnLearnedDirections(TextGrid& grid, int measuredRow, const std::string& oldDirection, double hi) {
  const double newRad = DmsToRad(CellNumber(grid, learn::kDirection, measuredRow));
  if (!Trim(oldDirection).empty()) {
    const double turn = newRad - DmsToRad(StrToFloatX(oldDirection));
    if (turn != 0) {
      for (int row = 1; row < grid.RowCount(); ++row) {
        if (row == measuredRow || CellEmpty(grid, learn::kDirection, row)) {
          continue;
        }
        const double turned = NormalizeAngle(DmsToRad(CellNumber(grid, learn::kDirection, row)) + turn);
        grid.SetCell(learn::kDirection, row, RadToDmsText(5, turned));
      }
    }
  }
  for (int row = 1; row < grid.RowCount(); ++row) {
    RecomputeZenith(grid, row, hi);
  }
}

// The index error (rad) from the face-left zenith vLeft and a face-right
// reading of the same prism: the telescope turns over, aims and turns back.
// Nothing when the instrument cannot.
std::optional<double> MeasureIndexError(TTheodoliteServer& instrument, double vLeft) {
  if (!instrument.ChangeFace()) {
    return std::nullopt;
  }
  std::optional<double> index;
  instrument.FineAim(kAimSearchWindow, kAimSearchWindow);
  if (instrument.MeasureAngles() && instrument.replyValues.size() >= 2) {
    const double vRight = StrToFloatX(instrument.replyValues[1]);
    const double i = (vLeft + vRight - kTwoPi) / 2;
    // A face-right reading of another prism gives no index error.
    if (vRight > kPi && std::fabs(i) < kLargestIndexError) {
      index = i;
    }
  }
  instrument.ChangeFace();
  instrument.FineAim(kAimSearchWindow, kAimSearchWindow);
  return index;
}

}  // namespace

double LearnedZenith(double hd, double dh, double th, double hi) {
  return RadToDms(std::atan2(hd, dh + th - hi - EarthCurvature(hd)));
}

std::string ImportDirectionPoints(TextGrid& grid, const SetTask& task, int setIndex,
                                  const LearnSetup& setup) {
  if (task.Empty()) {
    return "还没有建立测回任务!";
  }
  if (setIndex < 0 || setIndex >= task.Count()) {
    return {};
  }
  const TaskSet& set = task.Sets()[static_cast<std::size_t>(setIndex)];
  for (int row = grid.RowCount() - 1; row > 1; --row) {
    if (CellEmpty(grid, learn::kName, row)) {
      grid.DeleteRow(row);
    }
  }
  StringList names;
  const auto lineCount = static_cast<std::size_t>(ObservedLineCount(set));
  for (std::size_t i = 1; i < lineCount; ++i) {
    const StringList f = SplitText(set[i], ",", 4);
    const std::string name = ToUpperAscii(Trim(f[0]));
    int row = FindLearnRow(grid, name);
    if (row < 1) {
      row = grid.AppendRow();
      grid.SetCell(learn::kName, row, name);
    }
    grid.SetCell(learn::kPrismHeight, row, f[2]);
    grid.SetCell(learn::kPrism, row, f[3]);
    names.push_back(name);
  }
  for (std::size_t k = 0; k < names.size(); ++k) {
    const int target = static_cast<int>(k) + 1;
    int found = -1;
    for (int row = target; row < grid.RowCount() && found < 0; ++row) {
      if (ToUpperAscii(Trim(grid.Cell(learn::kName, row))) == names[k]) {
        found = row;
      }
    }
    if (found > 0) {
      grid.MoveRow(found, target);
    }
  }
  int unlearned = 0;
  for (std::size_t k = 0; k < names.size(); ++k) {
    unlearned += CellEmpty(grid, learn::kDirection, static_cast<int>(k) + 1) ? 1 : 0;
  }
  if (unlearned > 0) {
    LearnFromLibrary(grid, setup, false);
  }
  return {};
}

StationPointList StationLearnPoints(const TextGrid& grid, const std::string& stationName) {
  StationPointList list;
  TGSIPoint station;
  station.name = ToUpperAscii(Trim(stationName));
  station.code = kStationCode;
  list.points.push_back(station);
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (CellEmpty(grid, learn::kName, row)) {
      continue;
    }
    TGSIPoint p;
    p.name = ToUpperAscii(Trim(grid.Cell(learn::kName, row)));
    if (!CellEmpty(grid, learn::kDirection, row) && !CellEmpty(grid, learn::kHorizDist, row)) {
      const double dir = DmsToRad(CellNumber(grid, learn::kDirection, row));
      const double hd = CellNumber(grid, learn::kHorizDist, row);
      p.x = hd * std::cos(dir);
      p.y = hd * std::sin(dir);
      p.z = CellNumber(grid, learn::kHeightDiff, row);
    }
    if (Trim(grid.Cell(learn::kSource, row)) == kMeasuredSource) {
      p.code = kMeasuredCode;
      ++list.measured;
    }
    list.points.push_back(p);
  }
  return list;
}

TransformedNet TransformLibraryNet(const TGSIPoints& current, const TGSIPoints& libraryNet) {
  TransformedNet net;
  StringList lines;
  double heightSum = 0;
  double weightSum = 0;
  for (std::size_t i = 0; i < current.size(); ++i) {
    const TGSIPoint& here = current[i];
    const int at = FindPoint(here.name, libraryNet);
    if (at < 0 || PointCodeClass(here) != 3 ||
        PointCodeClass(libraryNet[static_cast<std::size_t>(at)]) != 3) {
      continue;
    }
    const TGSIPoint& there = libraryNet[static_cast<std::size_t>(at)];
    lines.push_back(std::to_string(i) + "," + Fixed(4, here.x) + "," + Fixed(4, here.y) + "," +
                    Fixed(4, there.x) + "," + Fixed(4, there.y));
    const double far = kZenithError * std::hypot(here.x, here.y);
    const double weight = 1 / (kLibraryHeightError * kLibraryHeightError + far * far);
    heightSum += weight * (here.z - there.z);
    weightSum += weight;
  }
  const int common = static_cast<int>(lines.size());
  if (common < 2) {
    return net;
  }
  T2DCnvtParam fit;
  fit.lines.push_back(std::string("20,") + (common > 3 ? "1" : "0") + ",2,2");
  fit.lines.insert(fit.lines.end(), lines.begin(), lines.end());
  fit.Run();
  if (fit.status < 0) {
    return net;
  }
  const T2DRCdCnvtor toStation = fit.MakeConverter();
  const double heightShift = heightSum / weightSum;
  for (TGSIPoint p : libraryNet) {
    if (PointCodeClass(p) == 3) {
      const coor_2 moved = toStation.Transform({p.x, p.y});
      p.x = moved.x;
      p.y = moved.y;
      p.z += heightShift;
      p.code = kConvertedCode;
      ++net.converted;
    } else {
      p.code = 0;
    }
    net.points.push_back(p);
  }
  return net;
}

int LearnFromLibrary(TextGrid& grid, const LearnSetup& setup, bool onlyEmpty) {
  const int dataRows = grid.DataRowCount();
  const CoordinateLibrary library =
      ReadCoordinateLibrary(JoinPath(setup.projectDir, std::string(kCoordLibFileName)));
  if (library.subNets.empty()) {
    return dataRows;
  }
  const StationPointList station = StationLearnPoints(grid, setup.stationName);
  if (station.measured == 0) {
    return dataRows;
  }
  std::set<int> learned;
  for (const TsubNetCoord& subNet : library.subNets) {
    if (static_cast<int>(learned.size()) >= dataRows) {
      break;
    }
    if (subNet.points.size() <= 1) {
      continue;
    }
    const TransformedNet net = TransformLibraryNet(station.points, subNet.points);
    if (net.converted == 0) {
      continue;
    }
    for (const TGSIPoint& p : net.points) {
      const int row = FindLearnRow(grid, p.name);
      if (row < 1) {
        continue;
      }
      if (Trim(grid.Cell(learn::kSource, row)) == kMeasuredSource ||
          Trim(grid.Cell(learn::kPrism, row)) == kHandAimedPrism) {
        learned.insert(row);
        continue;
      }
      if ((CellEmpty(grid, learn::kDirection, row) || !onlyEmpty) && PointCodeClass(p) == 3) {
        const coor_2 polar = PolarOf(p.x, p.y);  // (distance, azimuth)
        grid.SetCell(learn::kDirection, row, RadToDmsText(5, polar.y));
        grid.SetCell(learn::kHorizDist, row, Fixed(3, polar.x));
        grid.SetCell(learn::kHeightDiff, row, Fixed(3, p.z));
        RecomputeZenith(grid, row, setup.instrumentHeight);
        learned.insert(row);
      }
    }
  }
  return dataRows - static_cast<int>(learned.size());
}

std::string MeasureLearnedTarget(TextGrid& grid, TTheodoliteServer& instrument, const LearnSetup& setup,
                                 bool autoLearn, bool& mirrorTransform) {
  if (grid.DataRowCount() < 1) {
    return {};
  }
  int row = grid.tag >= 1 && grid.tag < grid.RowCount() ? grid.tag : grid.selectedRow;
  if (row < 1 || row >= grid.RowCount()) {
    return "请先选择目标点再测量";
  }
  const bool prismTarget = Trim(grid.Cell(learn::kPrism, row)) != kHandAimedPrism;
  if (prismTarget) {
    if (instrument.measureMode != 2) {
      return "仪器不支持自动测量,请先设置仪器!";
    }
    if (!instrument.GetATR()) {
      return "自动照准开关没有打开，请先打开!";
    }
  }
  const std::string name = grid.Cell(learn::kName, row);
  const std::string oldDirection = grid.Cell(learn::kDirection, row);
  FaceLeftReading reading = TakeLearnedReading(grid, row, instrument);
  if (!reading.ok) {
    return name + " 方向的角度测量失败!" + "\r\n请重新测量。";
  }
  if (!prismTarget) {
    return {};
  }
  instrument.FineAim(kAimSearchWindow, kAimSearchWindow);
  const bool distanceOk = instrument.MeasureDistanceOrAsk();
  const double slope = distanceOk ? instrument.LastSlopeDistance(true) : 0;
  reading = TakeLearnedReading(grid, row, instrument);
  if (!(slope > kShortestDistance) || !reading.ok) {
    return name + " 方向的测量距离有误!" + "\r\n请重新测量。";
  }
  // The face-left reading stays the learned zenith (it is what the
  // instrument will read again); the height needs the true zenith.
  double index = setup.indexError / 206264.806;
  if (setup.bothFaces) {
    const std::optional<double> measured = MeasureIndexError(instrument, reading.v);
    if (measured) {
      index = *measured;
    }
  }
  const double zenith = reading.v - index;
  const double hd = slope * std::sin(zenith);
  grid.SetCell(learn::kHorizDist, row, Fixed(3, hd));
  grid.SetCell(learn::kHeightDiff, row,
               Fixed(3, setup.instrumentHeight + slope * std::cos(zenith) + EarthCurvature(hd) -
                            CellNumber(grid, learn::kPrismHeight, row)));
  if (autoLearn) {
    if (mirrorTransform) {
      TurnLearnedDirections(grid, row, oldDirection, setup.instrumentHeight);
      mirrorTransform = false;
    } else {
      LearnFromLibrary(grid, setup, false);
    }
  }
  return {};
}

void SetLearnedPosition(TextGrid& grid, const std::string& name, double hz, double v, double slope) {
  int row = FindLearnRow(grid, name);
  if (row < 1) {
    row = grid.AppendRow();
    grid.SetCell(learn::kName, row, ToUpperAscii(Trim(name)));
  }
  grid.SetCell(learn::kDirection, row, RadToDmsText(5, hz));
  grid.SetCell(learn::kZenith, row, FormatDms(5, RadToDms(v)));
  const double hd = slope * std::sin(v);
  grid.SetCell(learn::kHorizDist, row, Fixed(3, hd));
  grid.SetCell(learn::kHeightDiff, row, Fixed(3, slope * std::cos(v) + EarthCurvature(hd)));
}

void MoveLearnSelection(TextGrid& grid, bool up) {
  if (grid.DataRowCount() < 1) {
    return;
  }
  int row = grid.selectedRow < 1 ? 1 : grid.selectedRow;
  row += up ? -1 : 1;
  if (row < 1) {
    row = 1;
  }
  if (row >= grid.RowCount()) {
    row = grid.RowCount() - 1;
  }
  grid.selectedRow = row;
  grid.tag = row;
}

}  // namespace qzv
