#include "observation/tolerance_check.h"

#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "station/directions.h"
#include "station/reobs.h"
#include "station/station_file.h"

namespace qzv {

bool IsSupplementarySet(const SupplementaryState& state, int setNumber) {
  return state.setsBeforeCheck > 0 && setNumber > state.setsBeforeCheck;
}

namespace {

int AppendAll(SetTask& task, TarrList& pending) {
  const int count = static_cast<int>(pending.size());
  for (StringList& set : pending) {
    task.Append(std::move(set));
  }
  pending.clear();
  return count;
}

}  // namespace

ToleranceCheckResult CheckTolerances(bool createSets, bool excludeFlagged, TstnSurveydata& data,
                                     const StringList& names, const StationHeader& header,
                                     const TsurveyLimits& limits, SetTask& task,
                                     SupplementaryState& supplementary, const ExtraLimits& extra) {
  ToleranceCheckResult result;
  result.check = CheckStation(data, limits, !excludeFlagged, extra);
  ApplyStationCheck(data, result.check);
  if (createSets) {
    if (!result.check.passed()) {
      supplementary.pendingSets = StationReobsTasks(names, data, result.check);
      result.tasksMade = static_cast<int>(supplementary.pendingSets.size());
      if (result.tasksMade > 0) {
        result.setsAdded = AppendAll(task, supplementary.pendingSets);
      }
    }
    return result;
  }
  result.openCheckForm = true;
  if (!data.empty()) {
    result.formLines = StationToLines(names, header, data);
  }
  return result;
}

ToleranceCheckResult CheckTolerancesAfterLastSet(CheckMode mode, bool excludeFlaggedBox, TstnSurveydata& data,
                                                 const StringList& names, const StationHeader& header,
                                                 const TsurveyLimits& limits, SetTask& task,
                                                 SupplementaryState& supplementary,
                                                 const ExtraLimits& extra) {
  supplementary.setsBeforeCheck = task.Count();
  if (mode == CheckMode::automatic) {
    return CheckTolerances(true, true, data, names, header, limits, task, supplementary, extra);
  }
  return CheckTolerances(false, excludeFlaggedBox, data, names, header, limits, task, supplementary, extra);
}

int AppendPendingSets(SetTask& task, SupplementaryState& supplementary) {
  if (!supplementary.confirmed || supplementary.pendingSets.empty()) {
    return 0;
  }
  supplementary.confirmed = false;
  return AppendAll(task, supplementary.pendingSets);
}

CheckedStationFile OpenStationForCheck(RecordingState& state, const std::string& path) {
  CheckedStationFile file;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
    file.error = "文件不存在：" + path;
    return file;
  }
  file.path = path;
  file.folder = Utf8FromPath(PathFromUtf8(path).parent_path());
  file.lines = LoadListIfExists(path);
  state.checkedFile = path;
  return file;
}

SupplementaryConfirmation ConfirmSupplementary(OperatorPrompts& prompts, const SetTask& task) {
  SupplementaryConfirmation confirmation;
  confirmation.setCount = task.Count();
  confirmation.countCaption = SetCountCaption(task);
  prompts.ShowMessage(std::string(kSupplementaryMessage));
  return confirmation;
}

}  // namespace qzv
