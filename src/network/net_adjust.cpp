#include "network/net_adjust.h"

#include <algorithm>
#include <set>

#include "foundation/text.h"

namespace qzv {

TNetAdjust::TNetAdjust() {
  critical = 1.5;
}

TNetAdjust::TNetAdjust(const StringList& source) : TNetAdjust() {
  netLines = source;
}

int TNetAdjust::IndexOfPoint(std::string_view name) const {
  const std::string key = ToUpperAscii(name);
  if (nameIndex_.size() != names.size()) {
    // names was changed directly: search it.
    const auto it = std::find(names.begin(), names.end(), key);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
  }
  const auto it = nameIndex_.find(key);
  return it == nameIndex_.end() ? -1 : it->second;
}

void TNetAdjust::RebuildNameIndex() {
  nameIndex_.clear();
  nameIndex_.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    nameIndex_.emplace(names[i], static_cast<int>(i));
  }
}

int TNetAdjust::SplitKnownUnknown(const StringList& knownNames) {
  std::sort(names.begin(), names.end());
  StringList known = knownNames;
  std::sort(known.begin(), known.end());
  known.erase(std::unique(known.begin(), known.end()), known.end());
  const std::set<std::string> present(names.begin(), names.end());
  known.erase(
      std::remove_if(known.begin(), known.end(), [&](const std::string& k) { return !present.count(k); }),
      known.end());
  const std::set<std::string> knownSet(known.begin(), known.end());
  names.erase(
      std::remove_if(names.begin(), names.end(), [&](const std::string& k) { return knownSet.count(k) > 0; }),
      names.end());
  const int unknown = static_cast<int>(names.size());
  names.insert(names.end(), known.begin(), known.end());
  pointCount = static_cast<int>(names.size());
  knownCount = static_cast<int>(known.size());
  RebuildNameIndex();
  return unknown;
}

}  // namespace qzv
