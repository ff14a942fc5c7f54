#pragma once
// The observation record tables of one stored station, as lines of the
// layout language (reports/layout.h), seven columns wide: the direction,
// zenith distance, slope distance and total station records.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"
#include "station/station_data.h"
#include "station/station_file.h"

namespace qzv {

enum class RecordTable { Direction, Zenith, SlopeDistance, TotalStation };

// The tables in the order the report output writes them.
inline constexpr RecordTable kRecordTableOrder[] = {RecordTable::Direction, RecordTable::Zenith,
                                                    RecordTable::SlopeDistance, RecordTable::TotalStation};

// A stored station as the tables read it.
struct TReportStation {
  StringList names;  // point-name list, item 0 the station name
  StationHeader header;
  TstnSurveydata data;
  StringList results;  // the results lines of the station file (after its "@" line)
};

// Reads the lines of a station file (raw readings, as stored). A text that
// is not a station file, or a malformed one, gives an error naming source.
Parsed<TReportStation> ReadReportStation(const StringList& lines, std::string_view source);

StringList DirectionRecordLines(const TReportStation& station);
StringList ZenithRecordLines(const TReportStation& station);
StringList DistanceRecordLines(const TReportStation& station);
StringList TotalStationRecordLines(const TReportStation& station);
StringList RecordTableLines(RecordTable table, const TReportStation& station);

// "方向观测记录表" …
std::string_view RecordTableTitle(RecordTable table);
// "方向值", "天顶距", "斜距", "全记录".
std::string_view RecordTableShortName(RecordTable table);

}  // namespace qzv
