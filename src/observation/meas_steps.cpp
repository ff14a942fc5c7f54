#include "observation/meas_steps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/theodolite_server.h"
#include "observation/point_learning.h"
#include "station/directions.h"
#include "station/station_time.h"

namespace qzv {

namespace {

// Slack for comparing a spread or closing error (mm or arc seconds) with its
// whole-number limit: far below a reading's last digit, above rounding.
constexpr double kAtLimitSlack = 1e-6;

// A readings count of the observation code: one digit, "0" when missing.
// Digit i of the code; directions and zenith readings are 0 or 1 per face
// (the station file holds no more), distance readings 0 to 9.
int CodeDigit(const std::string& code, std::size_t i, const std::string& name, int setNumber) {
  if (i >= code.size()) {
    return 0;
  }
  const char c = code[i];
  if (c < '0' || c > '9') {
    throw std::runtime_error("第" + std::to_string(setNumber) + "测回目标 " + name + " 的观测代码 \"" + code +
                             "\" 不是数字");
  }
  if (i < 2 && c > '1') {
    throw std::runtime_error("第" + std::to_string(setNumber) + "测回目标 " + name + " 的观测代码 \"" + code +
                             "\" 的方向值和天顶距只能是0或1");
  }
  return c - '0';
}

// Position of name in the point-name list, appended when missing (the
// station at position 0 counts as missing).
std::int32_t PointIndex(StringList& names, const std::string& name) {
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (names[i] == name) {
      return static_cast<std::int32_t>(i);
    }
  }
  names.push_back(name);
  return static_cast<std::int32_t>(names.size() - 1);
}

}  // namespace

coor_3 PrismValuesOf(const MeasurementDocument& doc, const std::string& prismName) {
  for (std::size_t i = 0; i < doc.prismNames.size() && i < doc.prismValues.size(); ++i) {
    if (doc.prismNames[i] == prismName) {
      return doc.prismValues[i];
    }
  }
  return {};
}

double StationTimeOf(const std::tm& t) {
  return StationDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

PreparedSet PrepareSet(MeasurementDocument& doc, int setIndex, const TsurveyLimits& limits, bool automatic,
                       const std::tm& now) {
  if (setIndex < 0 || setIndex >= doc.task.Count()) {
    throw std::runtime_error("测回任务中没有第" + std::to_string(setIndex + 1) + "测回");
  }
  const TaskSet& lines = doc.task.Sets()[static_cast<std::size_t>(setIndex)];
  PreparedSet prepared;
  prepared.lineCount = ObservedLineCount(lines);
  const StringList header = SplitText(lines.empty() ? std::string() : lines[0], ",", 3);
  // The header of a whole set observed again counts its last line, where
  // the observed set closed; the set itself has one direction less.
  const int closingLines = static_cast<int>(lines.size()) - prepared.lineCount;
  const int directions = StrToIntX(Trim(header[0])) - closingLines;
  prepared.closingSet = limits.checkClosing == 1 && limits.closeAbove != 0 && limits.closeAbove < directions;
  const int targets = prepared.lineCount - 1;
  prepared.targetCount = targets + (prepared.closingSet ? 1 : 0);

  Tgeneral1Set set;
  set.instHeight = static_cast<float>(StrToFloatX(doc.station.instrumentHeight));
  set.points.resize(static_cast<std::size_t>(std::max(prepared.targetCount, 0)));

  TextGrid& grid = doc.currentSet;
  grid.ClearData();
  grid.SetRowCount(2 * prepared.targetCount + 1);

  const std::string station = EnsureStationName(doc, now);
  if (doc.pointNames.empty()) {
    doc.pointNames.push_back(station);
  } else if (Trim(doc.pointNames[0]) != station) {
    doc.pointNames[0] = station;
  }

  std::string startName;
  for (int i = 1; i <= targets; ++i) {
    const StringList f = SplitText(lines[static_cast<std::size_t>(i)], ",", 4);
    const std::string name = ToUpperAscii(Trim(f[0]));
    const std::string code = Trim(f[1]);
    const int row = FaceLeftRow(i);
    grid.SetCell(crnt::kName, row, name);
    TgeneralSurvey& p = set.points[static_cast<std::size_t>(i - 1)];
    p.dirCount = static_cast<std::uint8_t>(CodeDigit(code, 0, name, setIndex + 1));
    p.zenCount = static_cast<std::uint8_t>(CodeDigit(code, 1, name, setIndex + 1));
    p.distCount = static_cast<std::uint8_t>(CodeDigit(code, 2, name, setIndex + 1));
    grid.SetCell(crnt::kWantDir, row, std::to_string(p.dirCount));
    grid.SetCell(crnt::kWantZen, row, std::to_string(p.zenCount));
    grid.SetCell(crnt::kWantDist, row, std::to_string(p.distCount));
    grid.SetCell(crnt::kPrism, row, f[3]);
    // The face-right row carries the same wants.
    grid.SetCell(crnt::kWantDir, row + 1, std::to_string(p.dirCount));
    grid.SetCell(crnt::kWantZen, row + 1, std::to_string(p.zenCount));
    grid.SetCell(crnt::kWantDist, row + 1, std::to_string(p.distCount));
    p.pntIndex = PointIndex(doc.pointNames, name);
    const int n = p.ValueCount();
    p.values.assign(static_cast<std::size_t>(2 * n + 1), 0.0);
    p.values.back() = StrToFloatX(f[2]);
    p.prismName = f[3];
    const coor_3 prism = PrismValuesOf(doc, f[3]);
    p.prismConst = prism.x;
    p.prismOffset = prism.y;
    p.prismOffsetV = prism.z;
    if (p.dirCount > 0 && prepared.startTarget < 0) {
      prepared.startTarget = i - 1;
      startName = name;
    }
  }
  if (prepared.closingSet && prepared.startTarget >= 0) {
    const int last = prepared.targetCount;
    for (int row : {FaceLeftRow(last), FaceRightRow(last)}) {
      grid.SetCell(crnt::kWantDir, row, "1");
      grid.SetCell(crnt::kWantZen, row, "0");
      grid.SetCell(crnt::kWantDist, row, "0");
    }
    grid.SetCell(crnt::kName, FaceLeftRow(last), startName);
    grid.SetCell(crnt::kPrism, FaceLeftRow(last), grid.Cell(crnt::kPrism, 1));
    TgeneralSurvey& closing = set.points.back();
    const TgeneralSurvey& start = set.points[static_cast<std::size_t>(prepared.startTarget)];
    closing.pntIndex = start.pntIndex;
    closing.dirCount = 1;
    closing.values.assign(3, 0.0);
    closing.prismName = start.prismName;
    closing.prismConst = start.prismConst;
    closing.prismOffset = start.prismOffset;
    closing.prismOffsetV = start.prismOffsetV;
  }
  doc.data.push_back(std::move(set));
  grid.topRow = 1;
  if (automatic) {
    LearnSetup setup{doc.recording.projectDir, station, StrToFloatX(doc.station.instrumentHeight)};
    try {
      ImportDirectionPoints(doc.learnGrid, doc.task, setIndex, setup);
    } catch (const std::exception&) {
      // Learning is a help for aiming; the learned-point check decides.
    }
  }
  return prepared;
}

bool CheckLearnedPoints(MeasurementDocument& doc, int lineCount) {
  for (int row = 1; row < lineCount; ++row) {
    if (!RowLearned(doc.learnGrid, row)) {
      doc.display.learningPageInFront = true;
      return false;
    }
  }
  return true;
}

int CheckReadings(const StringList& readings, int wantDist, const TsurveyLimits& limits, bool automatic,
                  ObservationHost& host) {
  bool inLimit = true;
  if (wantDist == 1) {
    inLimit = !readings.empty() && StrToFloatX(readings[0]) != 0;
  } else if (wantDist >= 2) {
    const onearray values = StringsToFloats(readings);
    if (values.empty()) {
      inLimit = false;
    } else {
      const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
      // Readings come in 0.1 mm steps and the limit is whole mm: a spread at
      // the limit must pass, whatever the last bit of the difference.
      inLimit = (*hi - *lo) * 1000 <= limits.maxReadingSpread + kAtLimitSlack;
    }
  }
  if (inLimit) {
    return kCheckInLimit;
  }
  if (automatic) {
    return kCheckRepeat;
  }
  return host.AskRetryIgnore("警告", "距离读数超限！重测请按【重试】,否则按【忽略】：") ? kCheckRepeat
                                                                                        : kCheckAccepted;
}

double ClosingErrorSeconds(const Tgeneral1Set& set, int startTarget, bool faceLeft) {
  if (startTarget < 0 || set.points.size() < 2 || startTarget >= static_cast<int>(set.points.size())) {
    return 0;
  }
  const TgeneralSurvey& start = set.points[static_cast<std::size_t>(startTarget)];
  const TgeneralSurvey& closing = set.points.back();
  const std::size_t startAt = faceLeft ? 0 : static_cast<std::size_t>(start.ValueCount());
  const std::size_t closingAt = faceLeft ? 0 : static_cast<std::size_t>(closing.ValueCount());
  if (startAt >= start.values.size() || closingAt >= closing.values.size()) {
    return 0;
  }
  return HalfSetClosingError(start.values[startAt], closing.values[closingAt]);
}

int CheckClosing(const Tgeneral1Set& set, int startTarget, bool faceLeft, const TsurveyLimits& limits,
                 ObservationHost& host) {
  const double error = ClosingErrorSeconds(set, startTarget, faceLeft);
  if (std::fabs(error) <= limits.maxClosing + kAtLimitSlack) {
    return kCheckInLimit;
  }
  return host.AskRetryIgnore("警告", "半测回归零差超限！需要重测?") ? kCheckRepeat : kCheckAccepted;
}

bool TwoCSpreadFails(const TstnSurveydata& data, int setIndex, const TsurveyLimits& limits,
                     const ExtraLimits& extra) {
  const TDirSvy1Set directions = SetDirections(setIndex, false, data);
  const std::vector<bool> steep = SteepSights(directions, data, extra.steepSightDeg);
  return !Check2CInSetLevel(limits.max2CInSet, directions, steep).empty();
}

std::string EnsureStationName(MeasurementDocument& doc, const std::tm& now) {
  RecordingState& rec = doc.recording;
  if (Trim(rec.stationName).empty()) {
    rec.stationName = Trim(rec.stationNameEdit);
  }
  if (Trim(rec.stationName).empty() && !doc.pointNames.empty()) {
    rec.stationName = Trim(doc.pointNames[0]);
  }
  if (Trim(rec.stationName).empty()) {
    rec.stationName = "STN_" + TimeStamp(now);
  }
  rec.stationNameEdit = rec.stationName;
  return Trim(rec.stationName);
}

ProgressText ShowProgress(MeasurementDocument& doc, int setIndex, bool faceLeft, int targetIndex) {
  MeasurementDisplay& d = doc.display;
  d.setProgress = std::to_string(setIndex + 1) + "/" + std::to_string(doc.task.Count());
  d.face = faceLeft ? kFaceLeftText : kFaceRightText;
  d.target = doc.currentSet.Cell(crnt::kName, FaceLeftRow(targetIndex));
  d.windowCaption = d.setProgress + ":" + d.face + ":" + d.target;
  return {d.setProgress, d.face, d.target, d.windowCaption};
}

void ResetMeasurementDisplay(MeasurementDocument& doc) {
  doc.currentSet.ClearData();
  MeasurementDisplay& d = doc.display;
  d.svyButton = kButtonStart;
  d.targetTitle = "观测目标点";
  d.setProgress = "/";
  d.face.clear();
  d.target.clear();
  d.status = "测量就绪";
  d.pausePanelVisible = false;
  d.windowCaption = "导线测量";
}

void FinishMeasurement(MeasurementDocument& doc, ObservationHost& host) {
  ResetMeasurementDisplay(doc);
  host.StatusShown(doc.display.status);
  host.ShowMessage("完成任务!");
}

HeaderSource MakeHeaderSource(const MeasurementDocument& doc, const TTheodoliteServer& instrument) {
  HeaderSource h;
  h.maker = instrument.maker;
  h.model = instrument.model;
  h.serialNo = instrument.serialNo;
  h.atmConstant = instrument.atmConstant;
  h.atmPressureFactor = instrument.atmPressureFactor;
  h.additiveConstant = instrument.additiveConstant;
  h.scaleConstant = instrument.scaleConstant;
  h.observer = doc.station.observer;
  h.recorder = doc.station.recorder;
  h.weather = doc.station.weather;
  return h;
}

}  // namespace qzv
