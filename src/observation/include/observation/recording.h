#pragma once
// Where the station file of a measurement goes and how it is named: the
// automatic save at the end of a measurement, the manual save ("手动存盘")
// and continuing a stored station ("续测").
//
// Every file is written through a temporary file and a rename; an automatic
// save never overwrites an earlier station file.

#include <ctime>
#include <string>
#include <string_view>

#include "foundation/types.h"
#include "station/station_data.h"

namespace qzv {

// The part of the main window's state that recording reads and writes.
struct RecordingState {
  std::string projectDir;       // empty until a project is chosen
  std::string programDir;       // the program's own directory (fallback project)
  std::string stationName;      // current station name
  std::string stationNameEdit;  // text of the station name edit (cmb_stnname)
  bool stationSaved = false;    // the current station data are on disk
  std::string backupDir;        // run folder of the current measurement
  std::string stationFile;      // last station file written
  std::string checkedFile;      // station file last opened for checking
};

// What the station header is filled from: the instrument and the station page.
struct HeaderSource {
  std::string maker;
  std::string model;
  std::string serialNo;
  double atmConstant = 0;        // instrument reference constant
  double atmPressureFactor = 0;  // refraction coefficient
  double additiveConstant = 0;   // mm
  double scaleConstant = 0;      // ppm
  std::string observer;
  std::string recorder;
  std::string weather;  // "晴", "阴" or "雨"
};
// surveyKind "CONTROL", constants with 1 and 2 decimals.
StationHeader BuildStationHeader(const HeaderSource& source);

// The station as it is written: point-name list (item 0 the station name),
// header and sets.
struct StationRecord {
  StringList names;
  StationHeader header;
  TstnSurveydata data;
};

// A path that was (or was not) produced.
struct PathResult {
  std::string path;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// The free station file name in SURVEY of the project (created when
// missing). An empty project becomes the program directory. The base name
// is name, else stationName, else stationNameEdit trimmed, else today's
// date (YYYYMMDD); a base that is not a plain station name is passed over.
// kind (one non-blank character, e.g. "M") adds "." + kind. An existing
// name gets "." (when the file name has none) and the smallest free number
// from 1: A, A.1, A.2.
PathResult StationFilePath(RecordingState& state, std::string_view kind, std::string_view name,
                           const std::tm& today);

// Writes the station file (StationToLines) to path. Success sets
// stationFile and stationSaved; failure clears stationSaved and returns the
// reason.
std::string WriteStationFile(RecordingState& state, const std::string& path, const StationRecord& station);

// The save at the end of a measurement: WriteStationFile to a fresh
// StationFilePath. Returns the path written, or the reason it failed.
PathResult SaveStation(RecordingState& state, const StationRecord& station, const std::tm& today);

// "手动存盘": writes to checkedFile unless it holds another station (else
// to SURVEY\stationName) with its extension replaced by ".M" when it holds
// a capital M, else ".M" appended; an existing ".M" file is first renamed
// to the smallest free name + n.
// The caller refreshes the station list afterwards.
PathResult ManualSave(RecordingState& state, const StationRecord& station);

// "续测": reads a stored station so that a following measurement appends its
// sets to it. The project becomes the one above the file; stationName and
// the edit take the station's name; stationSaved is set and stationFile is
// the continued file.
struct ContinuedStation {
  StationRecord station;
  std::string error;  // empty on success; nothing in state changes on error
  bool ok() const { return error.empty(); }
};
ContinuedStation ContinueStation(RecordingState& state, const std::string& path);

// Folder helpers of the folder tree: a SURVEY folder (its last part), and a
// run folder (two levels below SVYBAK), which is where "备复" applies.
bool IsSurveyFolder(std::string_view folder);
bool IsBackupRunFolder(std::string_view folder);

}  // namespace qzv
