#pragma once
// The station file: header, point list, one block per set and the results
// section, one record per line with fields separated by ",".

#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"
#include "station/station_data.h"

namespace qzv {

// The outcome of a reader that can meet a malformed text: on failure error
// names the line (and the file when known), and value is left empty.
template <typename T>
struct Parsed {
  T value{};
  std::string error;
  bool ok() const { return error.empty(); }
};

// A station read from its lines: the point-name list (item 0 the station
// name) and the sets.
struct StationContent {
  StringList names;
  TstnSurveydata data;
};

// The three header lines (kind … scale constant; observer, recorder; weather).
StringList HeaderToLines(const StationHeader& header);
// Finds the first "*" line and reads the header from it and the next three
// lines; fields missing from a short line come back empty. Without a "*"
// line header comes back unchanged.
StationHeader ReadStationHeader(const StringList& lines, StationHeader header = {});
// The same with the "*" line taken to be line 0; needs more than three lines,
// else header comes back unchanged.
StationHeader ReadHeaderAtTop(const StringList& lines, StationHeader header = {});

// The block of one set: "=" + (setIndex + 1), the set line, target blocks.
StringList SetToLines(const Tgeneral1Set& set, int setIndex);
// The whole station file, results section included.
StringList StationToLines(const StringList& names, const StationHeader& header, const TstnSurveydata& data);
// The point-list lines (five "i:name" entries a line, separated by ",\t").
StringList PointListLines(const StringList& names);

// Parses a station file. With correct on, distance readings are corrected
// for atmosphere and constants and directions for the eccentric offset while
// they are read. A malformed file (a number, count or date that does not
// read, a short set line, a target whose value lines are missing) gives an
// error naming the line (and source, when given) and no data.
Parsed<StationContent> LinesToStation(const StringList& lines, bool correct, std::string_view source = {});
// Reads and parses a station file; a missing file is an error.
Parsed<StationContent> LoadStationFile(const std::string& fileName, bool correct);

// startTime of the first set; 0 when the lines hold no set.
Parsed<double> ReadStationStart(const StringList& lines);
// Date of the last set's start plus the time of day of its end; 0 when the
// lines hold no set.
Parsed<double> ReadStationEnd(const StringList& lines);
// From the first "@" line after line 0 to the end; empty for a missing file.
StringList ReadStationResults(const std::string& fileName);

// The file holding the instrument header lines in a backup directory.
inline constexpr std::string_view kBackupHeaderFile = "BAKINST.TXT";
// Rebuilds a station file from its per-set backup pieces (NAME.B1, NAME.B2 …,
// merged in piece number order) and BAKINST.TXT in dir. The rebuilt station
// holds raw readings, as the station file written while observing does.
// Empty lines when there is nothing to rebuild; an error for a malformed
// piece.
Parsed<StringList> RebuildStationFromBackup(const std::string& dir);
// One backup piece: its file name (for messages) and its lines.
struct BackupPiece {
  std::string name;
  StringList lines;
};
// The same from texts already read: the header lines and the pieces in
// piece number order.
Parsed<StringList> RebuildStationFromPieces(const StringList& headerLines,
                                            const std::vector<BackupPiece>& pieces);

}  // namespace qzv
