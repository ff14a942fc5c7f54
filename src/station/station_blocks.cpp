#include <filesystem>

#include "field_io.h"
#include "foundation/files.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "station/network_shapes.h"
#include "station/station_file.h"

namespace qzv {

namespace {

std::string SectionStation(const StringList& section) {
  return section.empty() || section[0].empty() ? std::string() : section[0].substr(1);
}

}  // namespace

StringList StationBlock(const StringList& section) {
  StringList block;
  if (section.empty()) {
    return block;
  }
  block.push_back(SectionStation(section));
  for (std::size_t i = 1; i < section.size(); ++i) {
    const StringList f = SplitText(LineText(section[i]), kFieldSeparatorText, 10);
    const std::string& name = f[0];
    if (!Trim(f[2]).empty()) {
      block.push_back(name + ",L," + f[1]);
    }
    if (!Trim(f[7]).empty()) {
      block.push_back(name + ",S," + f[7]);
    }
    if (!Trim(f[8]).empty()) {
      block.push_back(name + ",H," + f[8]);
    }
  }
  return block;
}

StringList NetworkFromStations(const TstnResults& results) {
  StringList groupNames;
  std::vector<TstnShapes> groups;
  for (const StringList& section : results) {
    const std::string name = ToUpperAscii(SectionStation(section));
    std::size_t g = 0;
    for (; g < groupNames.size() && groupNames[g] != name; ++g) {
    }
    if (g == groupNames.size()) {
      groupNames.push_back(name);
      groups.emplace_back();
    }
    groups[g].push_back(section);
  }
  StringList out;
  for (const TstnShapes& group : groups) {
    const StringList block = group.size() == 1 ? StationBlock(group[0]) : MergeStationBlocks(group);
    out.insert(out.end(), block.begin(), block.end());
  }
  return out;
}

StringList FindStationBlock(const StringList& network, std::string_view station) {
  StringList block;
  for (std::size_t i = 0; i < network.size(); ++i) {
    if (Trim(network[i]) != station) {
      continue;
    }
    block.push_back(network[i]);
    for (std::size_t k = i + 1; k < network.size() && network[k].find(',') != std::string::npos; ++k) {
      block.push_back(network[k]);
    }
    break;
  }
  return block;
}

FoundObservation FindObservationOf(std::string_view pointName, const StringList& section) {
  const std::string wanted = ToUpperAscii(pointName);
  for (std::size_t i = 1; i < section.size(); ++i) {
    if (Trim(section[i]).empty()) {
      continue;
    }
    const StringList f = SplitTextAuto(LineText(section[i]), 10);
    if (ToUpperAscii(f[0]) == wanted) {
      return {StrToFloatX(f[7]), StrToFloatX(f[8]), true};
    }
  }
  return {};
}

coor_2s ReverseObservations(std::string_view targetStation, std::string_view thisStation,
                            const std::string& dir) {
  coor_2s out;
  const std::string wanted = ToUpperAscii(targetStation);
  for (const std::string& name : ListFiles(dir, "*", false)) {
    if (ToUpperAscii(name.substr(0, name.find('.'))) != wanted) {
      continue;
    }
    const std::string path = JoinPath(dir, name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(PathFromUtf8(path), ec)) {
      continue;
    }
    const FoundObservation found = FindObservationOf(thisStation, ReadStationResults(path));
    if (found.found) {
      out.push_back({found.horizDist, found.heightDiff});
    }
  }
  return out;
}

StringList SubNetToLines(std::string_view name, const TGSIPoints& points) {
  StringList out;
  if (!name.empty()) {
    out.push_back(ToUpperAscii(name));
  }
  for (const TGSIPoint& p : points) {
    out.push_back(ToUpperAscii(p.name) + "," + Fixed(4, p.x) + "," + Fixed(4, p.y) + "," + Fixed(5, p.z) +
                  "," + std::to_string(p.code) + "," + p.note);
  }
  return out;
}

}  // namespace qzv
