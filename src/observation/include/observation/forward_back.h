#pragma once
// "往返较差" of the current station: its results against the observations
// the target stations of the project made back to it.

#include <ctime>
#include <string>
#include <vector>

#include "foundation/types.h"
#include "observation/recording.h"
#include "station/station_sources.h"

namespace qzv {

struct ForwardBackCheck {
  std::vector<ForwardBackRow> rows;
  std::string error;  // a temporary file that could not be written
};

// The results come from the last station file written when the station is
// saved and that file exists; otherwise the station data (at least one set)
// are written to a temporary "~" station file in SURVEY, read and the file
// deleted. The state itself is left as it was.
ForwardBackCheck CheckForwardBack(const RecordingState& state, const StationRecord& station, bool useDistance,
                                  const std::tm& today);

}  // namespace qzv
