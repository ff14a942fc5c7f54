#pragma once
// The station means of the results section of a station file.

#include <cstdint>
#include <string>

#include "foundation/types.h"
#include "station/station_data.h"

namespace qzv {

// The station means, normal selection, distances corrected; each table as
// its builder gives it.
struct StationMeans {
  TIntFloat2s directions;  // StationMeanDirections (eccentric offsets corrected)
  TIntFloat2s zeniths;     // StationMeanZeniths
  TIntFloat2s distances;   // StationMeanDistances
  TIntFloat2s zd;          // StationMeanZD
};
StationMeans ComputeStationMeans(const TstnSurveydata& data);

// One results line: name,direction,n,zenith,n,distance,n[,hd,dh,n].
std::string ResultsLine(const std::string& name, std::int32_t pntIndex, const StationMeans& means);
// The results section: "@" + station name, then one line per target of the
// point-name list.
StringList StationResultsLines(const StringList& names, const TstnSurveydata& data);

// The entry of pntIndex in a mean table, or nullptr.
const TIntFloat2* FindMeanEntry(const TIntFloat2s& table, std::int32_t pntIndex);

}  // namespace qzv
