#include "target_groups.h"

#include <unordered_map>

namespace qzv {

std::vector<TtargetGroup> RecordsByTarget(bool inclusive, const TstnSurveydata& data) {
  std::vector<TtargetGroup> groups;
  std::unordered_map<std::int32_t, std::size_t> groupOf;
  for (std::size_t s = 0; s < data.size(); ++s) {
    const bool selected = FlagSelected(data[s].setFlag, inclusive);
    const auto& points = data[s].points;
    for (std::size_t p = 0; p < points.size(); ++p) {
      const TgeneralSurvey& t = points[p];
      const auto [it, added] = groupOf.emplace(t.pntIndex, groups.size());
      if (added) {
        groups.push_back({t.pntIndex, {}});
      }
      if (selected && static_cast<int>(t.values.size()) == 2 * t.ValueCount() + 1) {
        groups[it->second].records.push_back({static_cast<int>(s), static_cast<int>(p)});
      }
    }
  }
  return groups;
}

}  // namespace qzv
