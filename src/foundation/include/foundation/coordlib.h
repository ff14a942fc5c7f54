#pragma once
// COORDLIB.TXT, the project's coordinate library: a header line, the free
// points, then one sub-net per observed station (newest first for a name).

#include <string>
#include <string_view>

#include "foundation/points.h"
#include "foundation/types.h"

namespace qzv {

inline constexpr std::string_view kCoordLibHeader = "KOR POINT COORDINATES LIB";
inline constexpr std::string_view kCoordLibVersion = "Ver1.00";
inline constexpr std::string_view kCoordLibFileName = "COORDLIB.TXT";

struct CoordinateLibrary {
  TSubNetCoords subNets;  // empty when the file is missing or has no header
  std::string error;      // set when a line could not be read (names the file and the line)
  bool ok() const { return error.empty(); }
};

CoordinateLibrary ReadCoordinateLibrary(const std::string& path);
// The library held in the lines of a file (without line ends); fileName is
// used in the error message only.
CoordinateLibrary ParseCoordinateLibrary(const StringList& lines, std::string_view fileName);

// The lines of one sub-net: the name line (when name is not empty), then one
// point line per point. Names are written in upper case; a "," or a line
// break inside a name or note is written as ";" or a blank so that the line
// keeps its fields.
StringList SubNetLines(std::string_view name, const TGSIPoints& points);

// The lines of the library after an update: the header, the free points of
// oldLines, the station as the newest sub-net, then the older sub-nets. A
// point line is written anew only when that keeps its coordinates and code;
// one this program cannot write back unchanged (a number it cannot read, an
// empty field, more decimals than it writes) is kept as it stands. Lines
// without the header give a new library. A code that is not a whole number
// gives error (naming fileName and the line) and no lines.
StringList UpdatedLibraryLines(const StringList& oldLines, std::string_view fileName,
                               std::string_view stationName, const TGSIPoints& stationPoints,
                               std::string& error);

struct CoordLibUpdate {
  bool ok = false;
  std::string error;       // why the file was left unchanged
  std::string backupPath;  // where an unreadable old file was kept, if any
};

// Rewrites projectDir/COORDLIB.TXT with the station's targets (in its own
// frame) inserted as the newest sub-net after the free points (see
// UpdatedLibraryLines: no old value is ever rewritten as another). The file is
// written through a temporary file and a rename. A library that cannot be
// read leaves the file unchanged (ok false); an old file without the header
// line is first copied to COORDLIB.TXT.bak (.bak1, .bak2 … when taken).
CoordLibUpdate UpdateCoordinateLibrary(const std::string& projectDir, std::string_view stationName,
                                       const TGSIPoints& stationPoints);

}  // namespace qzv
