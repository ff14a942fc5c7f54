#include "station/results.h"

#include "field_io.h"
#include "foundation/angle.h"
#include "station/directions.h"
#include "station/distances.h"
#include "station/zeniths.h"

namespace qzv {

StationMeans ComputeStationMeans(const TstnSurveydata& data) {
  StationMeans m;
  m.distances = StationMeanDistances(StationDistances(false, data));
  m.zeniths = StationMeanZeniths(StationZeniths(false, data));
  m.zd = StationMeanZD(StationZD(false, data));
  m.directions = StationMeanDirections(StationDirections(false, m.zd, data));
  return m;
}

const TIntFloat2* FindMeanEntry(const TIntFloat2s& table, std::int32_t pntIndex) {
  for (const TIntFloat2& e : table) {
    if (e.i1 == pntIndex && e.i2 > 0) {
      return &e;
    }
  }
  return nullptr;
}

std::string ResultsLine(const std::string& name, std::int32_t pntIndex, const StationMeans& means) {
  std::string line = name + ",";
  const auto angle = [&](const TIntFloat2s& table) {
    if (const TIntFloat2* e = FindMeanEntry(table, pntIndex)) {
      line += FixedDms(6, e->f1) + "," + std::to_string(e->i2) + ",";
    } else {
      line += ",,";
    }
  };
  angle(means.directions);
  angle(means.zeniths);
  if (const TIntFloat2* e = FindMeanEntry(means.distances, pntIndex)) {
    line += Fixed(4, e->f1) + "," + std::to_string(e->i2);
  } else {
    line += ",,";
  }
  if (const TIntFloat2* e = FindMeanEntry(means.zd, pntIndex)) {
    line += "," + Fixed(4, e->f1) + "," + Fixed(4, e->f2) + "," + std::to_string(e->i2);
  }
  return line;
}

StringList StationResultsLines(const StringList& names, const TstnSurveydata& data) {
  StringList out;
  out.push_back("@" + (names.empty() ? std::string() : OneLine(names[0])));
  if (names.size() < 2) {
    return out;
  }
  const StationMeans means = ComputeStationMeans(data);
  for (std::size_t i = 1; i < names.size(); ++i) {
    out.push_back(ResultsLine(FieldText(names[i], true), static_cast<std::int32_t>(i), means));
  }
  return out;
}

}  // namespace qzv
