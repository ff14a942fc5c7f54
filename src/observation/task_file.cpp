#include "observation/task_file.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/text.h"
#include "observation/station_name.h"
#include "observation/task_grid.h"

namespace qzv {

StringList TaskFileLines(const TaskFile& task) {
  StringList lines{task.stationName};
  for (std::size_t i = 0; i < task.sets.size(); ++i) {
    lines.push_back(std::to_string(i + 1));
    lines.insert(lines.end(), task.sets[i].begin(), task.sets[i].end());
  }
  return lines;
}

namespace {

bool IsWholeNumber(const std::string& text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A set header "N,Z,D": three whole numbers.
bool IsSetHeader(std::string_view line) {
  const StringList f = SplitText(line, ",");
  return f.size() == 3 &&
         std::all_of(f.begin(), f.end(), [](const std::string& x) { return IsWholeNumber(Trim(x)); });
}

struct TaskFault {
  std::size_t line;  // 0-based
  std::string message;
};

TaskFile ReadTask(const StringList& lines) {
  TaskFile task;
  if (lines.empty()) {
    throw TaskFault{0, "文件是空的，没有测站名"};
  }
  task.stationName = lines.front();
  const std::string nameError =
      Trim(task.stationName).empty() ? std::string() : StationNameError(Trim(task.stationName));
  if (!nameError.empty()) {
    throw TaskFault{0, nameError};
  }
  std::size_t i = 1;
  const auto skipBlank = [&] {
    while (i < lines.size() && Trim(lines[i]).empty()) {
      ++i;
    }
  };
  skipBlank();
  while (i < lines.size()) {
    const std::string expected = std::to_string(task.sets.size() + 1);
    if (Trim(lines[i]) != expected) {
      throw TaskFault{i, "应为测回号" + expected + "，却是“" + CutToBytes(lines[i], 40) + "”"};
    }
    ++i;
    if (i >= lines.size() || !IsSetHeader(lines[i])) {
      throw TaskFault{std::min(i, lines.size() - 1),
                      "第" + expected + "测回缺少测回头（方向数,天顶距数,距离数）"};
    }
    TaskSet set{lines[i]};
    ++i;
    for (; i < lines.size() && lines[i].find(',') != std::string::npos; ++i) {
      const StringList f = SplitText(lines[i], ",");
      if (f.size() != 4) {
        throw TaskFault{i, IsSetHeader(lines[i]) ? "测回头前缺少测回号行"
                                                 : "目标行应有4项（点名,观测内容,棱镜高,棱镜号），却有" +
                                                       std::to_string(f.size()) + "项"};
      }
      const std::string rowError = TaskRowError({f[0], f[1], f[2], f[3]});
      if (!rowError.empty()) {
        throw TaskFault{i, rowError};
      }
      set.push_back(lines[i]);
    }
    if (set.size() < 2) {
      throw TaskFault{i - 1, "第" + expected + "测回没有目标"};
    }
    task.sets.push_back(std::move(set));
    skipBlank();
  }
  return task;
}

}  // namespace

TaskFile ReadTaskLines(const StringList& lines, std::string_view source, std::string& error) {
  error.clear();
  try {
    return ReadTask(lines);
  } catch (const TaskFault& fault) {
    const std::string where = source.empty() ? std::string() : std::string(source) + ": ";
    error = where + "line " + std::to_string(fault.line + 1) + ": " + fault.message;
    return {};
  }
}

std::string SaveTaskFile(const std::string& path, const TaskFile& task) {
  // Never a file this program could not open again.
  const StringList lines = TaskFileLines(task);
  std::string error;
  ReadTaskLines(lines, path, error);
  if (!error.empty()) {
    return error;
  }
  return WriteLinesAtomic(path, lines);
}

bool LoadTaskFile(const std::string& path, TaskFile& task, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
    return false;
  }
  TaskFile read = ReadTaskLines(LoadListIfExists(path), path, error);
  if (!error.empty()) {
    return false;
  }
  task = std::move(read);
  return true;
}

bool LoadTaskFile(const std::string& path, TaskFile& task) {
  std::string error;
  return LoadTaskFile(path, task, error);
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
  for (int n = 1; std::filesystem::exists(PathFromUtf8(path)); ++n) {
    path = JoinPath(folder, task.stationName + ".tk" + std::to_string(n));
  }
  // The copy keeps the task as the run used it, refused or not: a task from
  // the reader or the editor always reads back, and the worker itself
  // refuses a code the station file cannot hold.
  error = WriteLinesAtomic(path, TaskFileLines(task));
  return error.empty() ? path : std::string();
}

}  // namespace qzv
