// Reading a station file. The reader is strict: every number, count, flag
// and date-time must read, a set line must have its six fields and a target
// line must be followed by exactly the value lines its counts announce. The
// first fault ends the read with a message naming the line.

#include <cmath>
#include <optional>
#include <string>

#include "dms_math.h"
#include "field_io.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/distances.h"
#include "station/reading_ranges.h"
#include "station/station_file.h"
#include "station/station_time.h"
#include "station/zeniths.h"
#include "station_reader.h"

namespace qzv {

namespace {

using ReadFault = StationReadFault;

// Header constants copied into every set.
struct InstrumentConstants {
  float atmConstant = 0;
  float atmPressureFactor = 0;
  float additiveConstant = 0;
  float scaleConstant = 0;
};

class StationReader {
 public:
  StationReader(const StringList& lines, bool correct) : lines_(lines), correct_(correct) {}

  StationContent Read() {
    std::size_t i = 0;
    while (i < lines_.size() && !BeginsWith(Line(i), '*')) {
      ++i;
    }
    if (i == lines_.size()) {
      return {};
    }
    content_.names.push_back(std::string(Line(i).substr(1)));
    if (i + 1 < lines_.size()) {
      ReadConstants(i + 1);
    }
    i = ReadPointList(i + 4);
    ReadSets(i);
    return std::move(content_);
  }

 private:
  std::string_view Line(std::size_t i) const { return FileLine(lines_, i); }

  [[noreturn]] static void Fail(std::size_t line, std::string message) {
    throw ReadFault{line, std::move(message)};
  }

  static std::string Quoted(const std::string& text) { return "'" + CutToBytes(text, 40) + "'"; }

  double Real(std::size_t line, const std::string& field, const char* what) const {
    const auto v = ParseRealField(field);
    if (!v) {
      Fail(line, std::string(what) + " " + Quoted(field) + " is not a number");
    }
    return *v;
  }

  float Real32(std::size_t line, const std::string& field, const char* what) const {
    const auto v = ParseFloatField(field);
    if (!v) {
      Fail(line, std::string(what) + " " + Quoted(field) + " is not a number");
    }
    return *v;
  }

  static std::string RangeText(const ReadingRange& range) {
    return FormatNum(0, 0, range.min) + " to " + FormatNum(0, 0, range.max);
  }

  double Real(std::size_t line, const std::string& field, const char* what, const ReadingRange& range) const {
    const double v = Real(line, field, what);
    if (!range.Holds(v)) {
      Fail(line, std::string(what) + " " + Quoted(field) + " is outside " + RangeText(range));
    }
    return v;
  }

  float Real32(std::size_t line, const std::string& field, const char* what,
               const ReadingRange& range) const {
    const float v = Real32(line, field, what);
    if (!range.Holds(v)) {
      Fail(line, std::string(what) + " " + Quoted(field) + " is outside " + RangeText(range));
    }
    return v;
  }

  std::int64_t Int(std::size_t line, const std::string& field, const char* what, std::int64_t min,
                   std::int64_t max) const {
    const auto v = ParseIntField(field, min, max);
    if (!v) {
      Fail(line, std::string(what) + " " + Quoted(field) + " is not a whole number from " +
                     std::to_string(min) + " to " + std::to_string(max));
    }
    return *v;
  }

  void ReadConstants(std::size_t line) {
    const StringList f = SplitText(Line(line), kFieldSeparatorText, 8);
    constants_.atmConstant = Real32(line, f[4], "reference constant", kInstrumentConstantRange);
    constants_.atmPressureFactor = Real32(line, f[5], "refraction coefficient", kInstrumentConstantRange);
    constants_.additiveConstant = Real32(line, f[6], "additive constant", kInstrumentConstantRange);
    constants_.scaleConstant = Real32(line, f[7], "scale constant", kInstrumentConstantRange);
  }

  // Reads point-list lines from first on; returns the index of the first
  // "=" or "@" line, or the end.
  std::size_t ReadPointList(std::size_t first) {
    std::size_t i = first;
    for (; i < lines_.size(); ++i) {
      const std::string_view line = Line(i);
      if (BeginsWith(line, '=') || BeginsWith(line, '@')) {
        break;
      }
      if (BeginsWith(line, '+')) {
        continue;  // a target before the first set belongs to no set
      }
      for (const std::string& piece : SplitText(line, kFieldSeparatorText)) {
        const std::size_t colon = piece.find(':');
        if (colon == std::string::npos) {
          if (Trim(piece).empty()) {
            continue;
          }
          // Not an entry "n:name": the lines are no station file.
          Fail(i, "point list entry " + Quoted(Trim(piece)) + " is not a number, ':' and a name");
        }
        const std::string number = piece.substr(0, colon);
        const auto expected = static_cast<std::int64_t>(content_.names.size());
        const auto v = ParseIntField(number, 1, 1'000'000);
        if (!v || *v != expected) {
          Fail(i,
               "point list entry " + Quoted(Trim(piece)) + " should be number " + std::to_string(expected));
        }
        content_.names.push_back(Trim(SplitText(piece, ":", 2)[1]));
      }
    }
    return i;
  }

  void ReadSets(std::size_t i) {
    while (i < lines_.size()) {
      const std::string_view line = Line(i);
      if (BeginsWith(line, '@')) {
        return;
      }
      if (BeginsWith(line, '=')) {
        i = ReadSetLine(i);
      } else if (BeginsWith(line, '+')) {
        i = ReadTarget(i);
      } else if (Trim(line).empty()) {
        ++i;
      } else {
        Fail(i, "value line without a target line (the counts of the target line above do not match)");
      }
    }
  }

  std::size_t ReadSetLine(std::size_t marker) {
    const std::size_t at = marker + 1;
    if (at >= lines_.size() || BeginsWith(Line(at), '=') || BeginsWith(Line(at), '+') ||
        BeginsWith(Line(at), '@')) {
      Fail(marker, "set marker without its set line");
    }
    const StringList f = SplitText(Line(at), kFieldSeparatorText);
    if (f.size() < 6) {
      Fail(at, "set line has " + std::to_string(f.size()) + " fields, 6 expected");
    }
    Tgeneral1Set set;
    set.setFlag = static_cast<std::uint8_t>(Int(at, f[0], "set flag", 0, 255));
    set.instHeight = Real32(at, f[1], "instrument height", kHeightRange);
    set.temperature = Real32(at, f[2], "temperature", kTemperatureRange);
    set.pressure = Real32(at, f[3], "pressure", kPressureRange);
    const auto start = ParseStationDateTime(f[4]);
    if (!start) {
      Fail(at, "start time " + Quoted(f[4]) + " is not a date-time");
    }
    const auto end = ParseStationTime(f[5]);
    if (!end) {
      Fail(at, "end time " + Quoted(f[5]) + " is not a time");
    }
    set.startTime = *start;
    set.endTime = *end;
    set.atmConstant = constants_.atmConstant;
    set.atmPressureFactor = constants_.atmPressureFactor;
    set.additiveConstant = constants_.additiveConstant;
    set.scaleConstant = constants_.scaleConstant;
    content_.data.push_back(std::move(set));
    return at + 1;
  }

  // The value line at index at for the target line at index target, split
  // into at least minFields fields.
  StringList ValueLine(std::size_t target, std::size_t at, std::size_t minFields, const char* what) const {
    if (at >= lines_.size() || BeginsWith(Line(at), '=') || BeginsWith(Line(at), '+') ||
        BeginsWith(Line(at), '@')) {
      Fail(target, std::string("target line announces a ") + what + " line that is missing");
    }
    StringList f = SplitText(Line(at), kFieldSeparatorText);
    if (f.size() < minFields) {
      Fail(at, std::string(what) + " line has " + std::to_string(f.size()) + " fields, " +
                   std::to_string(minFields) + " expected");
    }
    return f;
  }

  std::size_t ReadTarget(std::size_t at) {
    if (content_.data.empty()) {
      return at + 1;  // a target before the first set belongs to no set
    }
    StringList f = SplitText(Line(at).substr(1), kFieldSeparatorText);
    if (f.size() < 4) {
      Fail(at, "target line has " + std::to_string(f.size()) + " fields, at least 4 expected");
    }
    f.resize(std::max<std::size_t>(f.size(), 11));
    const auto last = static_cast<std::int64_t>(content_.names.size()) - 1;
    if (last < 1) {
      Fail(at, "target line in a station without targets");
    }
    TgeneralSurvey t;
    t.pntIndex = static_cast<std::int32_t>(Int(at, f[0], "target number", 1, last));
    t.dirCount = static_cast<std::uint8_t>(Int(at, f[1], "direction count", 0, 1));
    t.zenCount = static_cast<std::uint8_t>(Int(at, f[2], "zenith count", 0, 1));
    t.distCount = static_cast<std::uint8_t>(Int(at, f[3], "distance count", 0, 255));
    const int n = t.ValueCount();
    t.values.assign(2 * n + 1, 0.0);
    t.values[2 * n] = Real(at, f[4], "prism height", kHeightRange);
    t.prismName = CutToBytes(f[5], kShortTextBytes);
    t.temperature = Real32(at, f[6], "temperature", kTemperatureRange);
    t.pressure = Real32(at, f[7], "pressure", kPressureRange);
    t.prismConst = Real(at, f[8], "prism constant", kPrismConstantRange);
    t.prismOffset = Real(at, f[9], "prism offset", kPrismOffsetRange);
    t.prismOffsetV = Real(at, f[10], "vertical prism offset", kPrismOffsetRange);

    std::size_t next = at + 1;
    if (t.dirCount > 0) {
      const StringList v = ValueLine(at, next, 3, "direction");
      t.dirFlag = static_cast<std::uint8_t>(Int(next, v[0], "direction flag", 0, 255));
      t.values[0] = Real(next, v[1], "face-left direction", kAngleRange);
      t.values[n] = Real(next, v[2], "face-right direction", kAngleRange);
      ++next;
    }
    if (t.zenCount > 0) {
      const StringList v = ValueLine(at, next, 3, "zenith");
      t.zenFlag = static_cast<std::uint8_t>(Int(next, v[0], "zenith flag", 0, 255));
      t.values[t.dirCount] = Real(next, v[1], "face-left zenith distance", kAngleRange);
      t.values[n + t.dirCount] = Real(next, v[2], "face-right zenith distance", kAngleRange);
      ++next;
    }
    if (t.distCount > 0) {
      const StringList v = ValueLine(at, next, 2 * t.distCount + 1u, "distance");
      t.distFlag = static_cast<std::uint8_t>(Int(next, v[0], "distance flag", 0, 255));
      const int first = t.dirCount + t.zenCount;
      for (int k = 0; k < t.distCount; ++k) {
        t.values[first + k] = Real(next, v[1 + k], "distance reading", kDistanceRange);
        t.values[n + first + k] = Real(next, v[1 + t.distCount + k], "distance reading", kDistanceRange);
      }
      ++next;
    }
    if (correct_) {
      Correct(content_.data.back(), t);
    }
    content_.data.back().points.push_back(std::move(t));
    return next;
  }

  // Corrects the readings of t as they are read: positive distance readings
  // for atmosphere and constants, directions for the eccentric offset.
  static void Correct(const Tgeneral1Set& set, TgeneralSurvey& t) {
    const int n = t.ValueCount();
    const int first = t.dirCount + t.zenCount;
    double sum = 0;
    int used = 0;
    for (int face = 0; face < 2; ++face) {
      for (int k = 0; k < t.distCount; ++k) {
        double& d = t.values[face * n + first + k];
        if (d > 0) {
          d = CorrectedDistance(t.prismConst, set.scaleConstant, set.additiveConstant, t.pressure,
                                t.temperature, set.pressure, set.temperature, set.atmPressureFactor, d);
          sum += d;
          ++used;
        }
      }
    }
    if (t.dirCount == 0 || t.zenCount == 0 || t.prismOffset == 0 || used == 0) {
      return;
    }
    const double slope = sum / used;
    const double sinZ = std::sin(DmsToRad(MeanZenith(t.values[t.dirCount], t.values[n + t.dirCount])));
    if (slope * sinZ == 0) {
      return;
    }
    const double e = t.prismOffset / 1000 / (slope * sinZ);
    t.values[0] = AddAngleToDms(t.values[0], e);
    t.values[n] = AddAngleToDms(t.values[n], e);
  }

  const StringList& lines_;
  bool correct_;
  StationContent content_;
  InstrumentConstants constants_;
};

}  // namespace

std::variant<StationContent, StationReadFault> ReadStationLines(const StringList& lines, bool correct) {
  try {
    return StationReader(lines, correct).Read();
  } catch (const ReadFault& fault) {
    return fault;
  }
}

std::string FaultText(std::string_view source, const StationReadFault& fault) {
  const std::string where = source.empty() ? std::string() : std::string(source) + ": ";
  return where + "line " + std::to_string(fault.line + 1) + ": " + fault.message;
}

Parsed<StationContent> LinesToStation(const StringList& lines, bool correct, std::string_view source) {
  auto result = ReadStationLines(lines, correct);
  if (auto* fault = std::get_if<StationReadFault>(&result)) {
    return {{}, FaultText(source, *fault)};
  }
  return {std::move(std::get<StationContent>(result)), {}};
}

}  // namespace qzv
