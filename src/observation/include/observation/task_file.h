#pragma once
// Task files (.tsk): line 1 the station name, then per set its number and
// its lines.

#include <string>
#include <vector>

#include "observation/set_task.h"

namespace qzv {

struct TaskFile {
  std::string stationName;
  std::vector<TaskSet> sets;
};

StringList TaskFileLines(const TaskFile& task);
TaskFile TaskFileFromLines(const StringList& lines);

// Writes through a temporary file and a rename; returns an error message or
// the empty text.
std::string SaveTaskFile(const std::string& path, const TaskFile& task);
// A missing file gives no value.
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
