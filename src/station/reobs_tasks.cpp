#include <string>
#include <vector>

#include "field_io.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/reobs.h"

namespace qzv {

namespace {

std::string NameOf(const StringList& names, std::int32_t pntIndex) {
  return pntIndex >= 0 && pntIndex < static_cast<int>(names.size()) ? FieldText(names[pntIndex], true)
                                                                    : std::string();
}

std::string TaskLine(const std::string& name, const std::string& code, const std::string& height,
                     const std::string& prism) {
  return name + "," + code + "," + height + "," + prism;
}

std::string TaskLine(const StringList& names, std::int32_t pntIndex, const std::string& code,
                     const TstnSurveydata& data) {
  const PrismOf prism = LatestPrismOf(pntIndex, data);
  return TaskLine(NameOf(names, pntIndex), code, Fixed(4, prism.height), FieldText(prism.name));
}

}  // namespace

namespace {

// Appends build(row) for every row that gives a task; returns how many.
template <typename Build>
int AppendTasks(TarrList& tasks, bool clear, const twoarrayInt& rows, Build build) {
  if (clear) {
    tasks.clear();
  }
  int added = 0;
  for (const oneArrayInt& row : rows) {
    StringList task = build(row);
    if (!task.empty()) {
      tasks.push_back(std::move(task));
      ++added;
    }
  }
  return added;
}

}  // namespace

int DirReobsTasks(TarrList& tasks, const StringList& names, bool clear, const TstnSurveydata& data,
                  const twoarrayInt& rows) {
  return AppendTasks(tasks, clear, rows, [&](const oneArrayInt& row) {
    StringList task;
    if (row.size() > 1) {
      task.push_back(std::to_string(row.size()) + ",0,0");
      for (std::int32_t p : row) {
        task.push_back(TaskLine(names, p, "100", data));
      }
    }
    return task;
  });
}

int ZenDistReobsTasks(TarrList& tasks, const StringList& names, bool clear, const TstnSurveydata& data,
                      const twoarrayInt& rows) {
  return AppendTasks(tasks, clear, rows, [&](const oneArrayInt& row) {
    if (row.size() < 3) {
      return StringList{};
    }
    const std::string z = std::to_string(row[1]);
    const std::string s = std::to_string(row[2]);
    return StringList{"0," + z + "," + s, TaskLine(names, row[0], "0" + z + s, data)};
  });
}

TarrList MergeReobsTasks(const TarrList& zenDistTasks, const TarrList& dirTasks) {
  if (zenDistTasks.empty()) {
    return dirTasks;
  }
  if (dirTasks.empty()) {
    return zenDistTasks;
  }
  TarrList merged = dirTasks;
  StringList searched;            // point names met so far
  std::vector<std::size_t> from;  // and the task each one's next search starts at
  TarrList unmerged;
  for (const StringList& zd : zenDistTasks) {
    const std::string name = zd.size() > 1 ? SplitText(zd[1], kFieldSeparatorText, 1)[0] : std::string();
    std::size_t k = 0;
    for (; k < searched.size() && searched[k] != name; ++k) {
    }
    if (k == searched.size()) {
      searched.push_back(name);
      from.push_back(0);
    }
    bool done = false;
    for (std::size_t t = from[k]; t < merged.size() && !done; ++t) {
      StringList& task = merged[t];
      for (std::size_t line = 1; line < task.size(); ++line) {
        const StringList f = SplitText(task[line], kFieldSeparatorText, 4);
        if (f[0] != name) {
          continue;
        }
        task[line] = TaskLine(f[0], "111", f[2], f[3]);
        StringList header = SplitText(task[0], kFieldSeparatorText, 3);
        task[0] = header[0] + "," + std::to_string(StrToIntX(header[1]) + 1) + "," +
                  std::to_string(StrToIntX(header[2]) + 1);
        from[k] = t + 1;
        done = true;
        break;
      }
    }
    if (!done) {
      unmerged.push_back(zd);
    }
  }
  for (StringList& task : unmerged) {
    merged.push_back(std::move(task));
  }
  return merged;
}

TarrList StationReobsTasks(const StringList& names, const TstnSurveydata& data, const StationCheck& check) {
  TarrList dirTasks;
  DirReobsTasks(dirTasks, names, true, data, DirReobsRows(ReobsTwoC(check), check.dirDiff, check.directions));
  TarrList zenDistTasks;
  ZenDistReobsTasks(zenDistTasks, names, true, data,
                    ZenDistReobsRows(ReobsDistances(check), check.vertical, check.indexError, check.distances,
                                     check.zeniths));
  return MergeReobsTasks(zenDistTasks, dirTasks);
}

std::string DirTasksMessage(int count) {
  return count == 0 ? std::string() : "创建了" + std::to_string(count) + "个测回的方向观测任务到任务列表.";
}

std::string ZenDistTasksMessage(int count) {
  return count == 0 ? std::string()
                    : "创建了" + std::to_string(count) + "个测回的天顶距、斜距测量任务到任务列表.";
}

}  // namespace qzv
