#include "observation/set_task.h"

#include <algorithm>
#include <utility>

#include "foundation/text.h"
#include "instrument/operator_prompts.h"

namespace qzv {

namespace {

std::string TargetName(const std::string& line) {
  return ToUpperAscii(Trim(SplitText(line, ",", 4)[0]));
}

// Whether the target line asks for a direction (first digit of its code).
bool ReadsDirection(const std::string& line) {
  const std::string code = Trim(SplitText(line, ",", 4)[1]);
  return !code.empty() && code[0] >= '1' && code[0] <= '9';
}

}  // namespace

bool EndsOnStartTarget(const TaskSet& set) {
  if (set.size() < 3) {
    return false;
  }
  const std::size_t last = set.size() - 1;
  if (!ReadsDirection(set[last])) {
    return false;
  }
  for (std::size_t i = 1; i < last; ++i) {
    if (ReadsDirection(set[i])) {
      return TargetName(set[i]) == TargetName(set[last]);
    }
  }
  return false;
}

int ObservedLineCount(const TaskSet& set) {
  return static_cast<int>(set.size()) - (EndsOnStartTarget(set) ? 1 : 0);
}

void SetTask::InsertAfterCurrent(TaskSet set) {
  const int at = sets_.empty() ? 0 : current_ + 1;
  sets_.insert(sets_.begin() + at, std::move(set));
  current_ = at;
}

void SetTask::Append(TaskSet set) {
  sets_.push_back(std::move(set));
  if (current_ < 0) {
    current_ = 0;
  }
}

void SetTask::ReplaceCurrent(TaskSet set) {
  if (current_ < 0) {
    InsertAfterCurrent(std::move(set));
    return;
  }
  sets_[current_] = std::move(set);
}

void SetTask::RemoveCurrent() {
  if (current_ < 0) {
    return;
  }
  const int removedNumber = current_ + 1;
  sets_.erase(sets_.begin() + current_);
  const int count = Count();
  if (removedNumber <= count) {
    current_ = removedNumber - 1;
  } else if (count >= 2) {
    // After the last set is removed the set before the new last one is shown,
    // as the task tab has always done.
    current_ = count - 2;
  } else {
    current_ = count > 0 ? 0 : -1;
  }
}

void SetTask::Previous() {
  if (!sets_.empty()) {
    current_ = current_ <= 0 ? Count() - 1 : current_ - 1;
  }
}

void SetTask::Next() {
  if (!sets_.empty()) {
    current_ = current_ + 1 >= Count() ? 0 : current_ + 1;
  }
}

void SetTask::Select(int index) {
  if (index >= 0 && index < Count()) {
    current_ = index;
  }
}

bool SetTask::SetCount(int count) {
  if (!SetCountChanges(*this, count)) {
    return false;
  }
  const TaskSet first = sets_.front();
  sets_.resize(static_cast<std::size_t>(count), first);
  current_ = std::min(current_, count - 1);
  return true;
}

bool SetCountChanges(const SetTask& task, int count) {
  return count >= 1 && !task.Empty() && task.Count() != count;
}

void SetTask::Clear() {
  sets_.clear();
  current_ = -1;
}

bool ClearTaskAsked(OperatorPrompts& prompts, SetTask& task) {
  if (!prompts.AskYesNo("警告", "清空当前定义的测回任务吗?")) {
    return false;
  }
  task.Clear();
  return true;
}

std::string CurrentSetCaption(const SetTask& task) {
  return "当前第" + std::to_string(task.CurrentNumber());
}

std::string SetCountCaption(const SetTask& task) {
  return "/" + std::to_string(task.Count()) + "个测回";
}

}  // namespace qzv
