#pragma once
// The station file reader with the faulty line as an index, for callers that
// map lines back to the files they came from.

#include <string>
#include <string_view>
#include <variant>

#include "station/station_file.h"

namespace qzv {

struct StationReadFault {
  std::size_t line = 0;  // 0-based index into the lines read
  std::string message;
};

std::variant<StationContent, StationReadFault> ReadStationLines(const StringList& lines, bool correct);
// "source: line n: message" (without source when it is empty).
std::string FaultText(std::string_view source, const StationReadFault& fault);

}  // namespace qzv
