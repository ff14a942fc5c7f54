#pragma once
// One set being edited: the rows of the task grid (point name, observation
// code, prism height, prism name), and turning them into a set.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"

namespace qzv {

struct TaskRow {
  std::string name;
  std::string code;  // e.g. "111": directions, zenith readings, distance readings per face
  std::string prismHeight;
  std::string prismName;
};
// The data rows of the grid; rows[0] is grid row 1.
using TaskGrid = std::vector<TaskRow>;

// The three readings counts of an observation code. An empty code counts as
// "100"; a code shorter than two characters is filled with "0" to three.
struct ObservationCode {
  int directions = 0;
  int zeniths = 0;
  int distanceReadings = 0;
};
ObservationCode ParseObservationCode(std::string_view code);
// The code the target editor writes: direction box, zenith/distance box, count.
std::string EditorCode(bool direction, bool zenithAndDistance, int readings);

// A new set from the grid: the header "N,Z,D" (N is 0 below two directions)
// followed by one line per row. The station name becomes line 0 of
// pointNames and every new target name is appended to it.
StringList BuildSetFromGrid(const TaskGrid& rows, const std::string& stationName, StringList& pointNames);

// Why a row cannot go into a task (its name, code, prism height or prism
// name is something the station file cannot hold), or the empty text. A
// code is empty or up to three digits: directions 0 or 1, zenith readings
// 0 or 1, distance readings 0 to 9 per face; a prism height is empty (0) or
// a number within the heights of station files.
std::string TaskRowError(const TaskRow& row);
inline constexpr std::size_t kMaxPrismNameBytes = 255;

// The rows of a set as the grid shows it: one per target line, its four
// fields split at ",".
TaskGrid TaskGridOfSet(const StringList& set);

// Fills empty names ("T_" + row) and de-duplicates names ("-1" appended),
// returning the messages to show the operator, in row order.
StringList ValidateTaskNames(TaskGrid& rows, const std::string& stationName);

// The name of the next target: the trailing number stepped, or the last
// character; an empty name counts as "0".
std::string NextName(std::string_view name, int step);

}  // namespace qzv
