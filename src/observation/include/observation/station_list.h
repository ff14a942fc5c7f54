#pragma once
// The station list of the tab "数据": the station files of SURVEY, the
// standby mark ("_" appended to the extension) and the count captions.

#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

struct StationList {
  StringList files;      // file names (no folder), in display order
  int stationCount = 0;  // distinct stations: file names up to their first "."
  std::string caption;   // "测站数" + stations + "/" + files
};

// The files of projectDir\SURVEY. Without showAll, files whose extension
// ends in "_" (standby) or "~" are left out; the settings copy
// SVYPARAMS.TXT and folders are never listed. byTime orders by the start of
// the first set (earliest first; a file that does not read counts as 0);
// otherwise by name.
StationList RefreshStationList(const std::string& projectDir, bool showAll, bool byTime);

// The name a file takes when its standby mark is toggled: "A.1" ↔ "A.1_",
// "A" ↔ "A._".
std::string StandbyToggledName(std::string_view fileName);
// "备/用": toggles the mark of each ticked file of surveyDir by renaming it.
// A file whose new name is taken is left alone. Returns one message per
// file that could not be renamed.
StringList ToggleStandby(const std::string& surveyDir, const StringList& tickedFiles);

// "选择" + distinct stations + "/" + ticked files.
std::string SelectionCaption(const StringList& tickedFiles);
// Number of distinct stations (names up to their first ".").
int DistinctStations(const StringList& fileNames);

}  // namespace qzv
