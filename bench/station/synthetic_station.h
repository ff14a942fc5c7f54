#pragma once
// Synthetic stored stations for the benchmarks.
#include <string>

#include "station/station_file.h"

namespace qzv::bench {

// A station of `sets` sets over `targets` targets with closing, directions,
// zeniths and two distance readings per face, and a little noise.
StationContent SyntheticStation(const std::string& name, int sets, int targets);
StationHeader SyntheticHeader();

}  // namespace qzv::bench
