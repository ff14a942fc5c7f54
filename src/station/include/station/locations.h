#pragma once
// Where a check found a failing value, and writing the checks' flags back
// into the station data.

#include <cstdint>
#include <vector>

#include "station/station_data.h"

namespace qzv {

// In the terms of the data a check ran on (a set group and value index for
// directions, a target group and value index for zeniths and distances), or,
// after conversion, the set index in TstnSurveydata and the target's position
// inside that set.
struct TsvydataLocation {
  std::int32_t group = 0;
  std::int32_t item = 0;
  std::uint8_t flag = kFlagOutOfTolerance;
  friend bool operator==(const TsvydataLocation&, const TsvydataLocation&) = default;
};
using TsvydataLocations = std::vector<TsvydataLocation>;

// Writes each location's flag into dirFlag, zenFlag or distFlag (kind 1, 2,
// 3) of the addressed target. Locations outside the data are ignored.
void ApplyFlags(TstnSurveydata& data, int kind, const TsvydataLocations& locations);

}  // namespace qzv
