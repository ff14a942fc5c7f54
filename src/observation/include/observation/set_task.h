#pragma once
// The set task: an ordered list of sets, each a header line "N,Z,D" and one
// line per target ("name,code,prism height,prism name"), with the current
// set the operator is looking at.

#include <string>
#include <vector>

#include "foundation/types.h"

namespace qzv {

using TaskSet = StringList;

class SetTask {
 public:
  const std::vector<TaskSet>& Sets() const { return sets_; }
  int Count() const { return static_cast<int>(sets_.size()); }
  bool Empty() const { return sets_.empty(); }
  // Index of the current set (0-based); −1 when there are no sets.
  int Current() const { return current_; }
  // The number the navigation label shows ("当前第n"): 1-based, 0 without sets.
  int CurrentNumber() const { return current_ + 1; }
  const TaskSet& CurrentSet() const { return sets_.at(current_); }

  // Inserts after the current set (at the end of an empty list) and makes
  // the new set current.
  void InsertAfterCurrent(TaskSet set);
  void Append(TaskSet set);
  // Replaces the current set, or inserts when there is none.
  void ReplaceCurrent(TaskSet set);
  // Removes the current set; the set that now carries its number becomes
  // current, or the new last one when the last was removed.
  void RemoveCurrent();
  // Previous/next set, wrapping around.
  void Previous();
  void Next();
  void Select(int index);
  void Clear();
  // Holds count sets: the first set is repeated at the end, or the sets
  // after the count-th are dropped; the current set stays (the new last one
  // when it was dropped). Nothing for count < 1 or without sets. True when
  // the task changed.
  bool SetCount(int count);

 private:
  std::vector<TaskSet> sets_;
  int current_ = -1;
};

// Lines of the set that the worker observes, header included. The worker
// adds the closing pointing on the start direction itself; a whole set
// observed again ends on its start target where the observed set closed, and
// that last line is no target of its own.
int ObservedLineCount(const TaskSet& set);
// Whether the last target line of the set repeats its start direction.
bool EndsOnStartTarget(const TaskSet& set);

class OperatorPrompts;

// "删除当前定义任务": asks, and on Yes empties the task list. True when it
// was emptied.
bool ClearTaskAsked(OperatorPrompts& prompts, SetTask& task);

// Whether choosing a tolerance preset that asks for count sets changes the
// task (the window asks first when it does).
bool SetCountChanges(const SetTask& task, int count);

// "当前第" + number, and "/" + count + "个测回".
std::string CurrentSetCaption(const SetTask& task);
std::string SetCountCaption(const SetTask& task);

}  // namespace qzv
