#include "observation/forward_back.h"

#include <filesystem>

#include "foundation/files.h"
#include "recording_paths.h"
#include "station/station_file.h"

namespace qzv {

ForwardBackCheck CheckForwardBack(const RecordingState& state, const StationRecord& station, bool useDistance,
                                  const std::tm& today) {
  ForwardBackCheck out;
  // A copy: finding the temporary file's name must not touch the window's
  // state (the project directory, the saved flag).
  RecordingState scratch = state;
  const std::string survey = JoinPath(recording_detail::UseProjectDir(scratch), kSurveyDir);
  std::error_code ec;
  StringList results;
  if (state.stationSaved && !state.stationFile.empty() &&
      std::filesystem::is_regular_file(PathFromUtf8(state.stationFile), ec)) {
    results = ReadStationResults(state.stationFile);
  } else if (!station.data.empty()) {
    const PathResult temporary = StationFilePath(scratch, "~", {}, today);
    if (!temporary.ok()) {
      out.error = temporary.error;
      return out;
    }
    out.error = WriteLinesAtomic(temporary.path, StationToLines(station.names, station.header, station.data));
    if (!out.error.empty()) {
      return out;
    }
    results = ReadStationResults(temporary.path);
    std::filesystem::remove(PathFromUtf8(temporary.path), ec);
  } else {
    return out;
  }
  out.rows = ForwardBackRows(results, survey, useDistance);
  return out;
}

}  // namespace qzv
