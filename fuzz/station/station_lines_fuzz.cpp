// Station file reader: any text either reads or is refused with a message;
// what reads writes a file that reads back to the same text.

#include <cstdlib>

#include "fuzz_lines.h"
#include "station/checks.h"
#include "station/station_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qzv;
  const StringList lines = fuzz::SplitLines(fuzz::AsText(data, size));
  (void)ReadStationStart(lines);
  (void)ReadStationEnd(lines);
  (void)LinesToStation(lines, true);
  const auto read = LinesToStation(lines, false);
  if (!read.ok()) {
    if (!read.value.names.empty() || !read.value.data.empty()) {
      std::abort();  // a refused file must leave nothing half-read
    }
    return 0;
  }
  const StationHeader header = ReadStationHeader(lines);
  const StringList written = StationToLines(read.value.names, header, read.value.data);
  const auto again = LinesToStation(written, false);
  if (!again.ok()) {
    std::abort();  // a written station must always read back
  }
  if (StationToLines(again.value.names, ReadStationHeader(written), again.value.data) != written) {
    std::abort();
  }
  TstnSurveydata flagged = read.value.data;
  ApplyStationCheck(flagged, CheckStation(flagged, TsurveyLimits{}, true));
  return 0;
}
