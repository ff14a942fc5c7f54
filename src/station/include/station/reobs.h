#pragma once
// What to observe again after a failed check, as rows of points and as set
// tasks in the task text format (header "N,Z,D", then
// "name,code,prism height,prism name" per target).

#include <cstdint>
#include <string>

#include "foundation/types.h"
#include "station/checks.h"
#include "station/directions.h"
#include "station/locations.h"
#include "station/station_data.h"
#include "station/zeniths.h"

namespace qzv {

// One row per new direction set: the points to observe, the initial point
// first. Locations in TDirsvydatas terms.
twoarrayInt DirReobsRows(const TsvydataLocations& twoC, const TsvydataLocations& dirDiff,
                         const TDirsvydatas& sets);
// Rows (pntIndex, 1, 1), one per zenith/distance pointing to repeat.
// Locations in TZsvydatas terms.
twoarrayInt ZenDistReobsRows(const TsvydataLocations& distance, const TsvydataLocations& vertical,
                             const TsvydataLocations& indexError, const TZsvydatas& distances,
                             const TZsvydatas& zeniths);

struct PrismOf {
  double height = 0;  // m
  std::string name;
};
// Prism of the point in the last set that observed it; 0 and "" when none.
PrismOf LatestPrismOf(std::int32_t pntIndex, const TstnSurveydata& data);

// Appends one task per row with more than one point; returns the number
// appended. clear empties tasks first.
int DirReobsTasks(TarrList& tasks, const StringList& names, bool clear, const TstnSurveydata& data,
                  const twoarrayInt& rows);
int ZenDistReobsTasks(TarrList& tasks, const StringList& names, bool clear, const TstnSurveydata& data,
                      const twoarrayInt& rows);
// Folds zenith/distance tasks into direction tasks that visit the same
// target; the rest are appended.
TarrList MergeReobsTasks(const TarrList& zenDistTasks, const TarrList& dirTasks);

// The supplementary sets of a checked station: direction tasks with the
// zenith/distance tasks merged into them.
TarrList StationReobsTasks(const StringList& names, const TstnSurveydata& data, const StationCheck& check);

// Messages shown after tasks were created ("创建了" …); empty for 0.
std::string DirTasksMessage(int count);
std::string ZenDistTasksMessage(int count);

}  // namespace qzv
