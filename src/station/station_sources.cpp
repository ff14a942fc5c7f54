#include "station/station_sources.h"

#include <filesystem>

#include "field_io.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/network_shapes.h"
#include "station/results.h"

namespace qzv {

Parsed<StringList> NetworkTextFromFiles(const StringList& files) {
  Parsed<StringList> out;
  TstnResults results;
  for (const std::string& file : files) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
      out.error = file + ": no such station file";
      return out;
    }
    StringList section = ReadStationResults(file);
    if (section.size() > 1) {
      results.push_back(std::move(section));
    }
  }
  out.value = NetworkFromStations(results);
  return out;
}

Parsed<TGSIPoints> StationTargetPoints(const std::string& file, double orientation) {
  Parsed<TGSIPoints> out;
  const Parsed<StationContent> station = LoadStationFile(file, true);
  if (!station.ok()) {
    out.error = station.error;
    return out;
  }
  const StringList block = StationBlock(StationResultsLines(station.value.names, station.value.data));
  // The first point is the station itself; a target without a distance has
  // no position (code 0).
  const TGSIPoints local = BlockToLocalPoints(block, 0, 0, 0, orientation);
  for (std::size_t i = 1; i < local.size(); ++i) {
    if (local[i].code != 0) {
      out.value.push_back(local[i]);
    }
  }
  return out;
}

std::vector<ForwardBackRow> ForwardBackRows(const StringList& results, const std::string& surveyDir,
                                            bool useDistance) {
  std::vector<ForwardBackRow> rows;
  if (results.empty()) {
    return rows;
  }
  std::string station = Trim(LineText(results[0]));
  if (BeginsWith(station, '@')) {
    station.erase(0, 1);
  }
  for (std::size_t i = 1; i < results.size(); ++i) {
    const StringList f = SplitTextAuto(LineText(results[i]), 10);
    if (Trim(f[0]).empty() || Trim(f[7]).empty()) {
      continue;
    }
    const std::string here = Trim(useDistance ? f[7] : f[8]);
    const double v = StrToFloatX(here);
    bool first = true;
    for (const coor_2& back : ReverseObservations(Trim(f[0]), station, surveyDir)) {
      const double other = useDistance ? back.x : back.y;
      const double compared = useDistance ? other : -other;
      ForwardBackRow row;
      if (first) {
        row.target = Trim(f[0]);
        row.here = here;
        first = false;
      }
      row.other = FormatNum(12, 4, other);
      row.differenceMm = (compared - v) * 1000;
      row.difference = FormatNum(12, 1, row.differenceMm);
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace qzv
