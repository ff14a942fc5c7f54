#include "station/station_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "field_io.h"
#include "foundation/angle.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/directions.h"
#include "station/distances.h"
#include "station/results.h"
#include "station/station_time.h"
#include "station/zeniths.h"
#include "station_reader.h"

namespace qzv {

namespace {

double ValueAt(const TgeneralSurvey& t, int i) {
  return i >= 0 && i < static_cast<int>(t.values.size()) ? t.values[i] : 0.0;
}

// The derived fields of a value line (2C, index error, means, spread) are
// computed from the readings as written, so that a file agrees with itself
// and reads back to the same text.
std::string DistanceLine(const TgeneralSurvey& t) {
  const int n = t.ValueCount();
  const int first = t.dirCount + t.zenCount;
  std::string line = std::to_string(t.distFlag);
  double lo = 0;
  double hi = 0;
  double sum = 0;
  int used = 0;
  for (int face = 0; face < 2; ++face) {
    for (int k = 0; k < t.distCount; ++k) {
      const std::string text = Fixed(4, ValueAt(t, face * n + first + k));
      const double d = StrToFloatX(text);
      line += "," + text;
      if (d > 0) {
        lo = used == 0 ? d : std::min(lo, d);
        hi = used == 0 ? d : std::max(hi, d);
        sum += d;
        ++used;
      }
    }
  }
  // No positive reading: spread 0.0 and mean 0.0000, as a reading of 0 is written.
  line += "," + Fixed(1, (hi - lo) * 1000) + "," + Fixed(4, used > 0 ? sum / used : 0.0);
  return line;
}

// flag, face left, face right, derived value (2 decimals), mean (6 decimals).
template <typename Derived, typename Mean>
std::string AngleLine(std::uint8_t flag, double left, double right, Derived derived, Mean mean) {
  const std::string l = FixedDms(5, left);
  const std::string r = FixedDms(5, right);
  const double lw = StrToFloatX(l);
  const double rw = StrToFloatX(r);
  return std::to_string(flag) + "," + l + "," + r + "," + Fixed(2, derived(lw, rw)) + "," +
         FixedDms(6, mean(lw, rw));
}

void AppendTargetBlock(const TgeneralSurvey& t, StringList& out) {
  const int n = t.ValueCount();
  out.push_back("+" + std::to_string(t.pntIndex) + "," + std::to_string(t.dirCount) + "," +
                std::to_string(t.zenCount) + "," + std::to_string(t.distCount) + "," +
                Fixed(4, ValueAt(t, 2 * n)) + "," + FieldText(CutToBytes(t.prismName, kShortTextBytes)) +
                "," + Fixed(2, t.temperature) + "," + Fixed(2, t.pressure) + "," + Fixed(2, t.prismConst) +
                "," + Fixed(2, t.prismOffset) + "," + Fixed(2, t.prismOffsetV));
  if (t.dirCount > 0) {
    out.push_back(AngleLine(t.dirFlag, ValueAt(t, 0), ValueAt(t, n), TwoC, MeanDirection));
  }
  if (t.zenCount > 0) {
    out.push_back(
        AngleLine(t.zenFlag, ValueAt(t, t.dirCount), ValueAt(t, n + t.dirCount), IndexError, MeanZenith));
  }
  if (t.distCount > 0) {
    out.push_back(DistanceLine(t));
  }
}

}  // namespace

StringList SetToLines(const Tgeneral1Set& set, int setIndex) {
  StringList out;
  out.push_back("=" + std::to_string(setIndex + 1));
  out.push_back(std::to_string(set.setFlag) + "," + Fixed(4, set.instHeight) + "," +
                Fixed(2, set.temperature) + "," + Fixed(2, set.pressure) + "," +
                FormatStationDateTime(set.startTime) + "," + FormatStationTime(set.endTime));
  for (const TgeneralSurvey& t : set.points) {
    AppendTargetBlock(t, out);
  }
  return out;
}

StringList StationToLines(const StringList& names, const StationHeader& header, const TstnSurveydata& data) {
  StringList out;
  const std::string station = names.empty() ? std::string() : OneLine(names[0]);
  out.push_back("*" + station);
  for (std::string& line : HeaderToLines(header)) {
    out.push_back(std::move(line));
  }
  for (std::string& line : PointListLines(names)) {
    out.push_back(std::move(line));
  }
  for (std::size_t s = 0; s < data.size(); ++s) {
    for (std::string& line : SetToLines(data[s], static_cast<int>(s))) {
      out.push_back(std::move(line));
    }
  }
  // The results come from the readings as written, so that they agree with
  // what a reader of this file recomputes.
  const auto written = ReadStationLines(out, false);
  const auto* content = std::get_if<StationContent>(&written);
  for (std::string& line : StationResultsLines(names, content ? content->data : data)) {
    out.push_back(std::move(line));
  }
  return out;
}

Parsed<StationContent> LoadStationFile(const std::string& fileName, bool correct) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(PathFromUtf8(fileName), ec)) {
    return {{}, fileName + ": no such station file"};
  }
  return LinesToStation(LoadListIfExists(fileName), correct, fileName);
}

namespace {

// The set line that follows the first (or last) "=" line, split at ",";
// nothing when the lines hold no set.
std::optional<std::pair<std::size_t, StringList>> SetLineAfterMarker(const StringList& lines, bool last) {
  std::optional<std::size_t> marker;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The results section begins with "@"; its lines start with target names.
    if (i > 0 && BeginsWith(FileLine(lines, i), '@')) {
      break;
    }
    if (BeginsWith(FileLine(lines, i), '=')) {
      marker = i;
      if (!last) {
        break;
      }
    }
  }
  if (!marker) {
    return std::nullopt;
  }
  const std::size_t at = *marker + 1;
  const std::string_view line = at < lines.size() ? LineText(lines[at]) : std::string_view();
  return std::make_pair(at, SplitText(line, kFieldSeparatorText, 6));
}

std::string TimeError(std::size_t lineIndex, const std::string& what, const std::string& text) {
  return "line " + std::to_string(lineIndex + 1) + ": " + what + " '" + text + "' is not a date-time";
}

}  // namespace

namespace {

Parsed<double> StartTimeOf(const std::pair<std::size_t, StringList>& set) {
  const auto start = ParseStationDateTime(set.second[4]);
  if (!start) {
    return {0.0, TimeError(set.first, "start time", set.second[4])};
  }
  return {*start, {}};
}

}  // namespace

Parsed<double> ReadStationStart(const StringList& lines) {
  const auto set = SetLineAfterMarker(lines, false);
  return set ? StartTimeOf(*set) : Parsed<double>{0.0, {}};
}

Parsed<double> ReadStationEnd(const StringList& lines) {
  const auto set = SetLineAfterMarker(lines, true);
  if (!set) {
    return {0.0, {}};
  }
  const Parsed<double> start = StartTimeOf(*set);
  if (!start.ok()) {
    return start;
  }
  const auto end = ParseStationTime(set->second[5]);
  if (!end) {
    return {0.0, TimeError(set->first, "end time", set->second[5])};
  }
  return {std::floor(start.value) + *end, {}};
}

StringList ReadStationResults(const std::string& fileName) {
  const StringList lines = LoadListIfExists(fileName);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (BeginsWith(LineText(lines[i]), '@')) {
      StringList out;
      for (std::size_t k = i; k < lines.size(); ++k) {
        out.emplace_back(LineText(lines[k]));
      }
      return out;
    }
  }
  return {};
}

}  // namespace qzv
