#include "reports/record_tables.h"

#include "foundation/text.h"
#include "reports/report_texts.h"
#include "station/results.h"

namespace qzv {

namespace rt = report_texts;

Parsed<TReportStation> ReadReportStation(const StringList& lines, std::string_view source) {
  Parsed<TReportStation> result;
  Parsed<StationContent> content = LinesToStation(lines, false, source);
  if (!content.ok()) {
    result.error = content.error;
    return result;
  }
  if (content.value.names.empty()) {
    result.error = std::string(source.empty() ? "the text" : source) +
                   " is not a station file (no line begins with \"*\")";
    return result;
  }
  TReportStation& s = result.value;
  s.names = std::move(content.value.names);
  s.data = std::move(content.value.data);
  s.header = ReadStationHeader(lines);
  // The results section as stored; a file without one gets it computed.
  std::size_t at = 1;
  while (at < lines.size() && (lines[at].empty() || lines[at][0] != '@')) {
    ++at;
  }
  StringList results;
  if (at < lines.size()) {
    results.assign(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, lines.end());
  } else {
    const StringList computed = StationResultsLines(s.names, s.data);
    if (!computed.empty()) {
      results.assign(computed.begin() + 1, computed.end());
    }
  }
  for (const std::string& line : results) {
    if (!Trim(line).empty()) {
      s.results.push_back(line);
    }
  }
  return result;
}

StringList RecordTableLines(RecordTable table, const TReportStation& station) {
  switch (table) {
    case RecordTable::Direction:
      return DirectionRecordLines(station);
    case RecordTable::Zenith:
      return ZenithRecordLines(station);
    case RecordTable::SlopeDistance:
      return DistanceRecordLines(station);
    case RecordTable::TotalStation:
      break;
  }
  return TotalStationRecordLines(station);
}

namespace {

struct TableNames {
  std::string_view title;
  std::string_view shortName;
};

TableNames NamesOf(RecordTable table) {
  switch (table) {
    case RecordTable::Direction:
      return {rt::kDirectionTitle, rt::kDirectionShort};
    case RecordTable::Zenith:
      return {rt::kZenithTitle, rt::kZenithShort};
    case RecordTable::SlopeDistance:
      return {rt::kDistanceTitle, rt::kDistanceShort};
    case RecordTable::TotalStation:
      break;
  }
  return {rt::kTotalStationTitle, rt::kTotalStationShort};
}

}  // namespace

std::string_view RecordTableTitle(RecordTable table) {
  return NamesOf(table).title;
}

std::string_view RecordTableShortName(RecordTable table) {
  return NamesOf(table).shortName;
}

}  // namespace qzv
