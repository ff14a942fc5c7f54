#pragma once
// What the office windows and qzvc take from stored station files: the
// network text of several stations, a station's target points in its own
// frame, and the forward/back differences of a station against the
// observations the target stations made back to it.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/points.h"
#include "foundation/types.h"
#include "station/station_file.h"

namespace qzv {

// The network text of the results sections of files (several files of one
// station are merged). A file that does not exist is an error naming it; a
// file without results adds nothing.
Parsed<StringList> NetworkTextFromFiles(const StringList& files);

// The targets of a station file that have a position, in the station's own
// frame (station at 0, 0, 0; the first target with direction and distance
// turned to orientation, rad). The station itself is not among them.
Parsed<TGSIPoints> StationTargetPoints(const std::string& file, double orientation);

// The station names of a network text: non-empty lines without a ",",
// upper-cased, each once, in text order.
StringList NetworkStationNames(const StringList& network);

// Distances and the angle among three points of a station block (its first
// line the station): back–station, station–fore, back–fore (m) and the
// angle at the station from back to fore (rad, [0, 2π)). ok is false when a
// name is not in the block or has no position.
struct ThreePointFigures {
  bool ok = false;
  double backDistance = 0;
  double foreDistance = 0;
  double sideDistance = 0;
  double angle = 0;
};
ThreePointFigures FiguresAmong(const StringList& block, std::string_view back, std::string_view station,
                               std::string_view fore);

// One row of the forward/back table; target is empty on the second and
// later rows of the same target.
struct ForwardBackRow {
  std::string target;
  std::string here;        // this station's value as the results line reads
  std::string other;       // observed at the other station, 4 decimals
  std::string difference;  // mm, 1 decimal
  double differenceMm = 0;
};

// For each results line with a horizontal distance: the horizontal distance
// (useDistance) or height difference of this station against every
// observation back to it found among the station files of surveyDir. A
// height difference observed back has its sign reversed before the
// difference is taken.
std::vector<ForwardBackRow> ForwardBackRows(const StringList& results, const std::string& surveyDir,
                                            bool useDistance);

}  // namespace qzv
