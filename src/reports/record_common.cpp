#include "record_common.h"

#include <algorithm>

#include "foundation/angle.h"
#include "foundation/arrays.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "reports/report_texts.h"
#include "station/distances.h"
#include "station/station_time.h"

namespace qzv::record {

namespace rt = report_texts;

std::string Marked(std::uint8_t flag, std::string_view text) {
  return flag != 0 ? std::string(rt::kMark) + std::string(text) : std::string(text);
}

std::string PointName(const StringList& names, std::int32_t pntIndex) {
  if (pntIndex >= 0 && pntIndex < static_cast<std::int32_t>(names.size())) {
    return names[static_cast<std::size_t>(pntIndex)];
  }
  return std::to_string(pntIndex);
}

std::string StationName(const TReportStation& station) {
  return station.names.empty() ? station.header.stationName : station.names[0];
}

std::string Dms(int decimals, double dms) {
  return FormatDms(decimals, dms);
}

std::string Fixed(int decimals, double value) {
  return FormatNum(12, decimals, value);
}

std::string Count(std::string_view n) {
  return n.empty() ? std::string() : "(" + std::string(n) + ")";
}

std::string BlockText(std::string_view text) {
  // A cell text ending in "]" would close its block early, also when blanks
  // follow it (the reader drops trailing blanks before it looks).
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') {
    --end;
  }
  std::size_t closers = end;
  while (closers > 0 && text[closers - 1] == ']') {
    --closers;
  }
  std::string safe(text.substr(0, closers));
  for (std::size_t i = closers; i < end; ++i) {
    safe += "\xEF\xBC\xBD";  // "］"
  }
  safe += text.substr(end);
  return safe;
}

std::string Row(std::initializer_list<std::string_view> fields) {
  std::string row;
  for (const std::string_view& f : fields) {
    if (&f != fields.begin()) {
      row += FieldSeparator;
    }
    row += f;
  }
  // A row must not read as the opening of a block: its first character is
  // shown in its full-width form instead.
  if (!row.empty()) {
    if (row[0] == '[') {
      row.replace(0, 1, "\xEF\xBC\xBB");  // "［"
    } else if (row[0] == '<') {
      row.replace(0, 1, "\xEF\xBC\x9C");  // "＜"
    } else if (row[0] == '{') {
      row.replace(0, 1, "\xEF\xBD\x9B");  // "｛"
    }
  }
  return row;
}

double Value(const TgeneralSurvey& target, int i) {
  return i >= 0 && i < static_cast<int>(target.values.size()) ? target.values[static_cast<std::size_t>(i)]
                                                              : 0.0;
}

double FaceLeftDirection(const TgeneralSurvey& target) {
  return Value(target, 0);
}
double FaceRightDirection(const TgeneralSurvey& target) {
  return Value(target, target.ValueCount());
}
double FaceLeftZenith(const TgeneralSurvey& target) {
  return Value(target, target.dirCount);
}
double FaceRightZenith(const TgeneralSurvey& target) {
  return Value(target, target.ValueCount() + target.dirCount);
}

onearray DistanceReadings(const TgeneralSurvey& target) {
  onearray readings;
  const int first = target.dirCount + target.zenCount;
  for (const int face : {0, target.ValueCount()}) {
    for (int k = 0; k < target.distCount; ++k) {
      readings.push_back(Value(target, face + first + k));
    }
  }
  return readings;
}

std::string ReadingFields(const onearray& readings, int minFields) {
  return JoinFloats(kFieldSeparatorText, std::max(minFields, static_cast<int>(readings.size())), readings);
}

DistanceTexts MeanDistanceTexts(const Tgeneral1Set& set, const TgeneralSurvey& target) {
  // A reading of 0 means none was taken: it must not pull the mean down.
  onearray taken;
  for (const double r : DistanceReadings(target)) {
    if (r > 0) {
      taken.push_back(r);
    }
  }
  if (taken.empty()) {
    return {};
  }
  const double mean = ArrayMean(taken);
  const double corrected =
      CorrectedDistance(target.prismConst, set.scaleConstant, set.additiveConstant, target.pressure,
                        target.temperature, set.pressure, set.temperature, set.atmPressureFactor, mean);
  return {Fixed(4, mean), Fixed(4, corrected)};
}

namespace {

std::string Cell(std::string_view position, std::string_view label, std::string_view value) {
  return std::string(position) + std::string(label) + BlockText(value);
}

std::string Instrument(const StationHeader& h) {
  return Trim(h.maker + " " + h.model);
}

}  // namespace

StringList HeaderBlock(const TReportStation& station, std::string_view title, bool distanceLayout) {
  const StationHeader& h = station.header;
  std::string date;
  std::string start;
  std::string end;
  if (!station.data.empty()) {
    const double first = station.data.front().startTime;
    const double last = station.data.back().endTime;
    if (first != 0) {
      date = FormatStationDateTime(first).substr(0, 10);  // yyyy-MM-dd
      start = FormatStationTime(first);
    }
    // A set read from a file holds its end as a time of day, so 0 is a
    // set that ended at midnight; only a set never started has no end.
    if (last != 0 || station.data.back().startTime != 0) {
      end = FormatStationTime(last);
    }
  }
  StringList lines = {
      "[4,7",
      Cell("-1,1,1,7,", title, ""),
      Cell("2,1,1,2,", rt::kDate, date),
      Cell("2,3,1,1,", rt::kWeather, h.weather),
      Cell("2,4,1,2,", rt::kStartTime, start),
      Cell("2,6,1,2,", rt::kEndTime, end),
      Cell("3,1,1,2,", rt::kStationName, StationName(station)),
      Cell("3,3,1,2,", rt::kObserver, h.observer),
  };
  if (distanceLayout) {
    lines.push_back(Cell("3,5,1,2,", rt::kRecorder, h.recorder));
    lines.push_back(Cell("4,1,1,2,", rt::kInstrument, Instrument(h)));
    lines.push_back(Cell("4,3,1,2,", rt::kSerialNo, h.serialNo));
    lines.push_back(Cell("4,5,1,1,", rt::kDistanceConstants, ""));
    lines.push_back(Cell("4,6,1,1,", h.additiveConstant, rt::kMm));
    lines.push_back(Cell("4,7,1,1,", h.scaleConstant, rt::kPpm) + "]");
  } else {
    lines.push_back(Cell("3,5,1,3,", rt::kRecorder, h.recorder));
    lines.push_back(Cell("4,1,1,3,", rt::kInstrument, Instrument(h)));
    lines.push_back(Cell("4,4,1,2,", rt::kSerialNo, h.serialNo));
    lines.push_back(Cell("4,6,1,2,", rt::kAngleUnit, "") + "]");
  }
  return lines;
}

void AppendSetEnd(StringList& lines) {
  lines.push_back("[1,7");
  lines.push_back("1,1,1,7,]");
}

void Append(StringList& lines, const StringList& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

void AppendPointMeans(StringList& lines, const TReportStation& station, std::string_view caption,
                      std::string_view valueTitle, const TIntFloat2s& means, bool dms) {
  lines.push_back("[2,7");
  lines.push_back(Row({"1,1,1,2", caption}));
  lines.push_back(Row({"1,3,1,2", std::string(rt::kStationLabel) + BlockText(StationName(station))}));
  lines.push_back(Row({"2,1,1,1", rt::kPointName}));
  lines.push_back(Row({"2,2,1,1", valueTitle}));
  lines.push_back(Row({"2,3,1,1", std::string(rt::kSetCount) + "]"}));
  for (const TIntFloat2& e : means) {
    if (e.i1 < 0) {
      continue;
    }
    const std::string mean = dms ? Dms(6, e.f1) : Fixed(4, e.f1);
    lines.push_back(Row({PointName(station.names, e.i1), mean, Count(std::to_string(e.i2)), "", "", "", ""}));
  }
}

}  // namespace qzv::record
