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

namespace {

// The results line from the mean entries of one point (null when absent).
std::string LineOf(const std::string& name, const TIntFloat2* direction, const TIntFloat2* zenith,
                   const TIntFloat2* distance, const TIntFloat2* zd) {
  std::string line = name + ",";
  for (const TIntFloat2* e : {direction, zenith}) {
    if (e != nullptr) {
      line += FixedDms(6, e->f1) + "," + std::to_string(e->i2) + ",";
    } else {
      line += ",,";
    }
  }
  if (distance != nullptr) {
    line += Fixed(4, distance->f1) + "," + std::to_string(distance->i2);
  } else {
    line += ",,";
  }
  if (zd != nullptr) {
    line += "," + Fixed(4, zd->f1) + "," + Fixed(4, zd->f2) + "," + std::to_string(zd->i2);
  }
  return line;
}

// FindMeanEntry for every point index below count at once.
std::vector<const TIntFloat2*> MeanEntries(const TIntFloat2s& table, std::size_t count) {
  std::vector<const TIntFloat2*> out(count, nullptr);
  for (const TIntFloat2& e : table) {
    const auto at = static_cast<std::size_t>(e.i1);
    if (e.i1 >= 0 && at < count && e.i2 > 0 && out[at] == nullptr) {
      out[at] = &e;
    }
  }
  return out;
}

}  // namespace

std::string ResultsLine(const std::string& name, std::int32_t pntIndex, const StationMeans& means) {
  return LineOf(name, FindMeanEntry(means.directions, pntIndex), FindMeanEntry(means.zeniths, pntIndex),
                FindMeanEntry(means.distances, pntIndex), FindMeanEntry(means.zd, pntIndex));
}

StringList StationResultsLines(const StringList& names, const TstnSurveydata& data) {
  StringList out;
  out.push_back("@" + (names.empty() ? std::string() : OneLine(names[0])));
  if (names.size() < 2) {
    return out;
  }
  const StationMeans means = ComputeStationMeans(data);
  const std::size_t count = names.size();
  const auto directions = MeanEntries(means.directions, count);
  const auto zeniths = MeanEntries(means.zeniths, count);
  const auto distances = MeanEntries(means.distances, count);
  const auto zd = MeanEntries(means.zd, count);
  for (std::size_t i = 1; i < count; ++i) {
    out.push_back(LineOf(FieldText(names[i], true), directions[i], zeniths[i], distances[i], zd[i]));
  }
  return out;
}

}  // namespace qzv
