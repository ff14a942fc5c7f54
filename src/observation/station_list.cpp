#include "observation/station_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "station/station_file.h"

namespace qzv {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSettingsFile = "SVYPARAMS.TXT";

// The extension of a file name from its last "." on; empty without one.
std::string_view Extension(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
}

bool IsSetAside(std::string_view fileName) {
  const std::string_view ext = Extension(fileName);
  return !ext.empty() && (ext.back() == '_' || ext.back() == '~');
}

double StationStart(const std::string& path) {
  const Parsed<double> start = ReadStationStart(LoadListIfExists(path));
  return start.ok() ? start.value : 0.0;
}

}  // namespace

int DistinctStations(const StringList& fileNames) {
  std::set<std::string> stations;
  for (const std::string& name : fileNames) {
    stations.insert(BaseName(name));
  }
  return static_cast<int>(stations.size());
}

StationList RefreshStationList(const std::string& projectDir, bool showAll, bool byTime) {
  const std::string survey = JoinPath(projectDir, kSurveyDir);
  std::vector<std::pair<double, std::string>> entries;
  for (std::string& name : ListFiles(survey, "*", false)) {
    std::error_code ec;
    const std::string path = JoinPath(survey, name);
    if (!fs::is_regular_file(PathFromUtf8(path), ec) || name == kSettingsFile) {
      continue;
    }
    if (!showAll && IsSetAside(name)) {
      continue;
    }
    entries.emplace_back(byTime ? StationStart(path) : 0.0, std::move(name));
  }
  if (byTime) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  StationList list;
  for (auto& entry : entries) {
    list.files.push_back(std::move(entry.second));
  }
  list.stationCount = DistinctStations(list.files);
  list.caption = "测站数" + std::to_string(list.stationCount) + "/" + std::to_string(list.files.size());
  return list;
}

std::string StandbyToggledName(std::string_view fileName) {
  std::string name(fileName);
  const std::string_view ext = Extension(fileName);
  if (!ext.empty() && ext.back() == '_') {
    name.pop_back();
    if (ext == "._") {
      name.pop_back();  // "A._" was "A"
    }
    return name;
  }
  if (ext.empty()) {
    name += ".";
  }
  return name + "_";
}

StringList ToggleStandby(const std::string& surveyDir, const StringList& tickedFiles) {
  StringList messages;
  for (const std::string& name : tickedFiles) {
    const std::string from = JoinPath(surveyDir, name);
    const std::string to = JoinPath(surveyDir, StandbyToggledName(name));
    // A station saved under the new name meanwhile is never replaced.
    const int error = RenameNoReplace(from, to);
    if (error == EEXIST) {
      messages.push_back("文件已存在，未改名：" + to);
    } else if (error != 0) {
      messages.push_back("无法改名文件 " + from + " (" + std::strerror(error) + ")");
    }
  }
  return messages;
}

std::string SelectionCaption(const StringList& tickedFiles) {
  return "选择" + std::to_string(DistinctStations(tickedFiles)) + "/" + std::to_string(tickedFiles.size());
}

}  // namespace qzv
