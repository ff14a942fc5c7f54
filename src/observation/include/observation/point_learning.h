#pragma once
// Point learning: the approximate face-left position of every target that
// automatic measurement turns the instrument to. Positions are measured by
// aiming ("照准测量"), computed from the project's coordinate library, or
// taken over from a running measurement.

#include <string>

#include "foundation/points.h"
#include "observation/meas_grid.h"
#include "observation/set_task.h"

namespace qzv {

class TTheodoliteServer;

// Heights in the learning grid are those of the coordinate library: mark to
// mark, the earth's curvature taken out (EarthCurvature), so that heights
// measured here and heights from other stations can be combined.
struct LearnSetup {
  std::string projectDir;       // holds COORDLIB.TXT
  std::string stationName;      // the station observed
  double instrumentHeight = 0;  // m, as the operator entered it
  double indexError = 0;        // arc seconds, the instrument's vertical index error when known
  // "照准测量" also reads the target in face right (a motorised instrument
  // turns over and back) so that the height is free of the index error.
  bool bothFaces = false;
};

// Brings the targets of set into the grid in task order (rows of other
// targets follow them, learned values move with their rows) and learns the
// targets without a direction from the library. Returns the message for
// the operator: "还没有建立测回任务!" without a set task, else empty.
std::string ImportDirectionPoints(TextGrid& grid, const SetTask& task, int setIndex, const LearnSetup& setup);

// The station (code 88, at the origin) and one point per named row, placed
// by its learned direction and horizontal distance; rows measured by aiming
// get code 88.
struct StationPointList {
  TGSIPoints points;
  int measured = 0;
};
StationPointList StationLearnPoints(const TextGrid& grid, const std::string& stationName);

// A library sub-net brought into the station frame through the common
// determined points (at least two): class-3 points converted (code 77),
// the others with code 0. The height shift weighs each common point by how
// well its height is known here: the station itself (at the origin) best, a
// measured target the less the farther it is.
struct TransformedNet {
  TGSIPoints points;
  int converted = 0;
};
TransformedNet TransformLibraryNet(const TGSIPoints& current, const TGSIPoints& libraryNet);

// Fills rows from the library sub-nets (onlyEmpty: only rows without a
// direction); returns the number of rows still not learned.
int LearnFromLibrary(TextGrid& grid, const LearnSetup& setup, bool onlyEmpty);

// The learned zenith distance (d.ms) of a target at horizontal distance hd
// with height difference dh (mark to mark, curvature taken out) and prism
// height th, seen from an instrument height hi (all m).
double LearnedZenith(double hd, double dh, double th, double hi);

// "照准测量" on the row last selected (the grid's tag), else the selected
// row. autoLearn: "自动学习"; mirrorTransform: "仪镜变换", cleared once
// applied. Returns the message for the operator, empty when none.
std::string MeasureLearnedTarget(TextGrid& grid, TTheodoliteServer& instrument, const LearnSetup& setup,
                                 bool autoLearn, bool& mirrorTransform);

// Sets the learned position of a target, adding its row when missing:
// face-left direction and zenith (rad) and the slope distance (m) to the
// prism; the height difference is that of the prism above the axis (with the
// curvature taken out, as every learned height).
void SetLearnedPosition(TextGrid& grid, const std::string& name, double hz, double v, double slope);

// Moves the selection one row up (not above row 1) or down.
void MoveLearnSelection(TextGrid& grid, bool up);

}  // namespace qzv
