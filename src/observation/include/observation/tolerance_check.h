#pragma once
// The check of a whole station across its sets after the last set (and from
// "测站检查"): failing values are flagged 254 in the station data, and in
// automatic check mode re-observation sets are appended to the set task for
// the worker to observe in the same run.

#include <string>
#include <string_view>

#include "foundation/types.h"
#include "instrument/operator_prompts.h"
#include "observation/recording.h"
#include "observation/set_task.h"
#include "station/checks.h"
#include "station/limits.h"
#include "station/station_data.h"

namespace qzv {

enum class CheckMode {
  automatic,  // "自动": re-observation sets are made and appended
  manual,     // "人工": the station data check form decides
};

// Re-observation sets between their creation and their appending, and the
// number of sets the task had before the last check that added sets.
struct SupplementaryState {
  TarrList pendingSets;
  int setsBeforeCheck = 0;  // 0 until a check has run
  bool confirmed = false;   // the check form confirmed re-observation
};
// A set number (from 1) that a tolerance check added: shown in red.
bool IsSupplementarySet(const SupplementaryState& state, int setNumber);

struct ToleranceCheckResult {
  StationCheck check;  // the check data and findings, kept for the check form
  int tasksMade = 0;   // re-observation tasks made (createSets)
  int setsAdded = 0;   // sets appended to the task
  // Without createSets: the check form is to be opened with these station
  // file lines (empty when the station has no set).
  bool openCheckForm = false;
  StringList formLines;
};

// excludeFlagged: values already flagged above 10 stay out of the check.
// With createSets, tasks are made from the failures, merged into
// pendingSets and, when any was made, appended to task as new sets
// (pendingSets then emptied). extra: the limits beyond the 16 bytes.
ToleranceCheckResult CheckTolerances(bool createSets, bool excludeFlagged, TstnSurveydata& data,
                                     const StringList& names, const StationHeader& header,
                                     const TsurveyLimits& limits, SetTask& task,
                                     SupplementaryState& supplementary, const ExtraLimits& extra = {});

// The worker's step "限差检查": remembers the number of sets, then automatic
// mode checks with createSets and excludeFlagged; manual mode without
// createSets, excludeFlagged as "不取标记数据" stands.
ToleranceCheckResult CheckTolerancesAfterLastSet(CheckMode mode, bool excludeFlaggedBox, TstnSurveydata& data,
                                                 const StringList& names, const StationHeader& header,
                                                 const TsurveyLimits& limits, SetTask& task,
                                                 SupplementaryState& supplementary,
                                                 const ExtraLimits& extra = {});

// After the check form closed: when it confirmed and pendingSets is not
// empty, appends the pending sets to task and empties them. Returns the
// number of sets appended.
int AppendPendingSets(SetTask& task, SupplementaryState& supplementary);

// "测站检查" of another station: the file's lines for the check form. The
// file becomes state.checkedFile (the start of a later manual save).
struct CheckedStationFile {
  std::string path;
  std::string folder;
  StringList lines;
  std::string error;  // a missing file; state unchanged then
  bool ok() const { return error.empty(); }
};
CheckedStationFile OpenStationForCheck(RecordingState& state, const std::string& path);

inline constexpr std::string_view kSupplementaryMessage =
    "请查看并确认补测任务!\r\n需要补测请按【继续】,不需补测按【结束】。";

// The worker's step after a check that added sets: the operator is shown
// the message; the worker then pauses, and "继续" observes the added sets
// while "结束" saves and ends.
struct SupplementaryConfirmation {
  int beeps = 2;
  int setCount = 0;          // new number of sets
  std::string countCaption;  // "/" + setCount + "个测回"
  bool pauseWorker = true;
};
SupplementaryConfirmation ConfirmSupplementary(OperatorPrompts& prompts, const SetTask& task);

}  // namespace qzv
