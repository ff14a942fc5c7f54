#include "station/station_sources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "field_io.h"
#include "foundation/files.h"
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
    if (!std::filesystem::is_regular_file(PathFromUtf8(file), ec)) {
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

StringList NetworkStationNames(const StringList& network) {
  StringList names;
  std::unordered_set<std::string> seen;  // networks of thousands of stations
  for (const std::string& line : network) {
    if (line.find(',') != std::string::npos) {
      continue;
    }
    std::string name = ToUpperAscii(Trim(LineText(line)));
    if (!name.empty() && seen.insert(name).second) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

ThreePointFigures FiguresAmong(const StringList& block, std::string_view back, std::string_view station,
                               std::string_view fore) {
  ThreePointFigures out;
  const TGSIPoints points = BlockToLocalPoints(block, 0, 0, 0, 0);
  auto find = [&](std::string_view name) -> const TGSIPoint* {
    const std::string wanted = ToUpperAscii(Trim(name));
    for (const TGSIPoint& p : points) {
      // The station (77) and targets with a direction and distance have a position.
      if (ToUpperAscii(p.name) == wanted && (p.code == 77 || p.code / 10 == 7)) {
        return &p;
      }
    }
    return nullptr;
  };
  const TGSIPoint* b = find(back);
  const TGSIPoint* s = find(station);
  const TGSIPoint* f = find(fore);
  if (b == nullptr || s == nullptr || f == nullptr) {
    return out;
  }
  out.ok = true;
  out.backDistance = std::hypot(b->x - s->x, b->y - s->y);
  out.foreDistance = std::hypot(f->x - s->x, f->y - s->y);
  out.sideDistance = std::hypot(f->x - b->x, f->y - b->y);
  constexpr double kTwoPi = 6.283185307179586;
  double angle = std::atan2(f->y - s->y, f->x - s->x) - std::atan2(b->y - s->y, b->x - s->x);
  while (angle < 0) {
    angle += kTwoPi;
  }
  while (angle >= kTwoPi) {
    angle -= kTwoPi;
  }
  out.angle = angle;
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
