#include "observation/task_file.h"

#include <filesystem>
#include <utility>

#include "foundation/files.h"
#include "foundation/lists.h"

namespace qzv {

StringList TaskFileLines(const TaskFile& task) {
  StringList lines{task.stationName};
  for (std::size_t i = 0; i < task.sets.size(); ++i) {
    lines.push_back(std::to_string(i + 1));
    lines.insert(lines.end(), task.sets[i].begin(), task.sets[i].end());
  }
  return lines;
}

TaskFile TaskFileFromLines(const StringList& lines) {
  TaskFile task;
  if (lines.empty()) {
    return task;
  }
  task.stationName = lines.front();
  // Lines with a "," are a set's header and targets; any other line (a set
  // number, or the end) closes the group, which must hold at least two lines.
  TaskSet group;
  const auto close = [&] {
    if (group.size() >= 2) {
      task.sets.push_back(std::move(group));
      group.clear();
    }
  };
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find(',') != std::string::npos) {
      group.push_back(lines[i]);
    } else {
      close();
    }
  }
  close();
  return task;
}

std::string SaveTaskFile(const std::string& path, const TaskFile& task) {
  return WriteLinesAtomic(path, TaskFileLines(task));
}

bool LoadTaskFile(const std::string& path, TaskFile& task) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    return false;
  }
  task = TaskFileFromLines(LoadListIfExists(path));
  return true;
}

void UseTaskFile(TaskFile file, SetTask& task, std::string& stationName, StringList& pointNames) {
  task.Clear();
  for (TaskSet& set : file.sets) {
    task.Append(std::move(set));
  }
  stationName = file.stationName;
  pointNames = {file.stationName};
}

std::string SaveTaskCopy(const std::string& folder, const TaskFile& task, std::string& error) {
  std::string path = JoinPath(folder, task.stationName + ".tsk");
  for (int n = 1; std::filesystem::exists(path); ++n) {
    path = JoinPath(folder, task.stationName + ".tk" + std::to_string(n));
  }
  error = SaveTaskFile(path, task);
  return error.empty() ? path : std::string();
}

}  // namespace qzv
