#pragma once
// Task files (.tsk): line 1 the station name, then per set its number and
// its lines.

#include <string>
#include <string_view>
#include <vector>

#include "observation/set_task.h"

namespace qzv {

struct TaskFile {
  std::string stationName;
  std::vector<TaskSet> sets;
};

StringList TaskFileLines(const TaskFile& task);
// The task in the lines of a task file. Only what a station file can hold is
// taken: the set numbers 1, 2, … in order, each followed by its header
// "N,Z,D" and at least one target line "name,code,prism height,prism name"
// that TaskRowError accepts; blank lines between sets are skipped. The first
// fault gives an empty task and error "source: line n: why".
TaskFile ReadTaskLines(const StringList& lines, std::string_view source, std::string& error);

// Writes through a temporary file and a rename; returns an error message or
// the empty text. A task ReadTaskLines would refuse is not written (the
// message says why).
std::string SaveTaskFile(const std::string& path, const TaskFile& task);
// False, with task unchanged, when the file is missing or cannot be read
// (error then names the file and the line).
bool LoadTaskFile(const std::string& path, TaskFile& task, std::string& error);
bool LoadTaskFile(const std::string& path, TaskFile& task);
// Takes an opened task file over: its sets replace the task list (the first
// becomes current), and its station name becomes the station name and the
// only line of the point-name list.
void UseTaskFile(TaskFile file, SetTask& task, std::string& stationName, StringList& pointNames);
// Writes the copy into folder as station + ".tsk", or station + ".tk" + n
// with the smallest free n; returns the path written, empty on failure
// (error then says why).
std::string SaveTaskCopy(const std::string& folder, const TaskFile& task, std::string& error);

}  // namespace qzv
