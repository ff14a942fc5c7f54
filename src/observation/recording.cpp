#include "observation/recording.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "observation/station_name.h"
#include "recording_paths.h"
#include "station/station_file.h"

namespace qzv {

namespace fs = std::filesystem;
using namespace recording_detail;

StationHeader BuildStationHeader(const HeaderSource& source) {
  StationHeader header;
  header.surveyKind = "CONTROL";
  header.maker = source.maker;
  header.model = source.model;
  header.serialNo = source.serialNo;
  header.atmConstant = FormatNum(1, 1, source.atmConstant);
  header.atmPressureFactor = FormatNum(1, 1, source.atmPressureFactor);
  header.additiveConstant = FormatNum(1, 2, source.additiveConstant);
  header.scaleConstant = FormatNum(1, 2, source.scaleConstant);
  header.observer = source.observer;
  header.recorder = source.recorder;
  header.weather = source.weather;
  return header;
}

namespace {

// The first given candidate that can be a file name; the date always can.
std::string StationBase(const RecordingState& state, std::string_view name, const std::tm& today) {
  for (const std::string& candidate : {std::string(name), state.stationName, Trim(state.stationNameEdit)}) {
    if (!candidate.empty() && IsPlainStationName(candidate)) {
      return candidate;
    }
  }
  return DateStamp(true, today);
}

bool IsBlankKind(std::string_view kind) {
  return Trim(kind).empty();
}

}  // namespace

namespace recording_detail {

PathResult StationBasePath(RecordingState& state, std::string_view kind, std::string_view name,
                           const std::tm& today) {
  const std::string survey = JoinPath(UseProjectDir(state), kSurveyDir);
  if (std::string error = EnsureFolder(survey); !error.empty()) {
    return {{}, error};
  }
  std::string base = StationBase(state, name, today);
  if (!IsBlankKind(kind)) {
    base += "." + Trim(kind);
  }
  return {JoinPath(survey, base), {}};
}

std::string StationCandidate(const std::string& basePath, int n) {
  if (n <= 0) {
    return basePath;
  }
  // Only the file name decides whether a "." is added: a "." elsewhere in
  // the project path would turn A into A1, a different station's name.
  const bool dotted = FileNameOf(basePath).find('.') != std::string::npos;
  return basePath + (dotted ? "" : ".") + std::to_string(n);
}

int FirstFreeStationNumber(const std::string& basePath) {
  int n = 0;
  while (PathExists(StationCandidate(basePath, n))) {
    ++n;
  }
  return n;
}

PathResult SaveNewStationLines(RecordingState& state, std::string_view name, const std::tm& today,
                               const StringList& lines) {
  const PathResult base = StationBasePath(state, {}, name, today);
  if (!base.ok()) {
    return base;
  }
  // Another observation into the same project may take the free name while
  // this one writes: the file then goes to the next free name instead of
  // replacing the other station.
  const int first = FirstFreeStationNumber(base.path);
  const NewFileResult written =
      WriteLinesNew(lines, [&](int k) { return StationCandidate(base.path, first + k); });
  return {written.path, written.error};
}

}  // namespace recording_detail

PathResult StationFilePath(RecordingState& state, std::string_view kind, std::string_view name,
                           const std::tm& today) {
  PathResult base = StationBasePath(state, kind, name, today);
  if (!base.ok()) {
    return base;
  }
  return {StationCandidate(base.path, FirstFreeStationNumber(base.path)), {}};
}

std::string WriteStationFile(RecordingState& state, const std::string& path, const StationRecord& station) {
  std::string error = WriteLinesAtomic(path, StationToLines(station.names, station.header, station.data));
  if (!error.empty()) {
    state.stationSaved = false;
    return error;
  }
  state.stationFile = path;
  state.stationSaved = true;
  return {};
}

PathResult SaveStation(RecordingState& state, const StationRecord& station, const std::tm& today) {
  const PathResult saved =
      SaveNewStationLines(state, {}, today, StationToLines(station.names, station.header, station.data));
  state.stationSaved = saved.ok();
  if (saved.ok()) {
    state.stationFile = saved.path;
  }
  return saved;
}

namespace {

// The ".M" path of a manual save from the file it starts at.
std::string ManualPath(const std::string& start) {
  const std::string name = FileNameOf(start);
  const std::size_t dot = name.rfind('.');
  std::string path = start;
  if (dot != std::string::npos && name.find('M', dot) != std::string::npos) {
    path.resize(start.size() - (name.size() - dot));
  }
  return path + ".M";
}

}  // namespace

PathResult ManualSave(RecordingState& state, const StationRecord& station) {
  std::string start = state.checkedFile;
  std::error_code ec;
  // A checked file that holds another station is no start: the data would
  // be written under that station's name.
  const std::string saved = Trim(station.names.empty() ? state.stationName : station.names.front());
  if (!start.empty() && !saved.empty()) {
    const std::string held = Trim(ReadStationHeader(LoadListIfExists(start)).stationName);
    if (!held.empty() && held != saved) {
      start.clear();
    }
  }
  if (start.empty() || !fs::is_regular_file(PathFromUtf8(start), ec)) {
    std::string base = state.stationName.empty() ? Trim(state.stationNameEdit) : state.stationName;
    if (std::string refusal = StationNameError(base); !refusal.empty()) {
      return {{}, refusal};
    }
    const std::string survey = JoinPath(UseProjectDir(state), kSurveyDir);
    if (std::string error = EnsureFolder(survey); !error.empty()) {
      return {{}, error};
    }
    start = JoinPath(survey, base);
  }
  const std::string path = ManualPath(start);
  if (PathExists(path)) {
    // The older manual save moves aside to the first free numbered name,
    // never onto another file.
    int error = EEXIST;
    for (int n = 1; error == EEXIST; ++n) {
      error = RenameNoReplace(path, path + std::to_string(n));
    }
    if (error != 0) {
      return {{}, "无法改名文件 " + path + " (" + std::strerror(error) + ")"};
    }
  }
  if (std::string error = WriteStationFile(state, path, station); !error.empty()) {
    return {{}, error};
  }
  return {path, {}};
}

ContinuedStation ContinueStation(RecordingState& state, const std::string& path) {
  ContinuedStation result;
  std::error_code ec;
  if (!fs::is_regular_file(PathFromUtf8(path), ec)) {
    result.error = "文件不存在：" + path;
    return result;
  }
  const StringList lines = LoadListIfExists(path);
  Parsed<StationContent> content = LinesToStation(lines, false, path);
  if (!content.ok()) {
    result.error = content.error;
    return result;
  }
  result.station.header = ReadStationHeader(lines);
  const std::string name = Trim(result.station.header.stationName);
  if (std::string refusal = StationNameError(name); !refusal.empty()) {
    result.error = path + ": " + refusal;
    return result;
  }
  result.station.names = std::move(content.value.names);
  result.station.data = std::move(content.value.data);

  const std::string folder = FolderOf(path);
  const std::string root = ProjectRootOf(path);
  // A file outside a SURVEY folder: its own folder is the project.
  state.projectDir = root == path ? folder : root;
  state.stationName = name;
  state.stationNameEdit = name;
  state.stationSaved = true;
  // The checks that follow read the continued file.
  state.stationFile = path;
  return result;
}

bool IsSurveyFolder(std::string_view folder) {
  const StringList parts = PathParts(folder);
  return !parts.empty() && ToUpperAscii(parts.back()) == kSurveyDir;
}

bool IsBackupRunFolder(std::string_view folder) {
  const StringList parts = PathParts(folder);
  return parts.size() >= 3 && ToUpperAscii(parts[parts.size() - 3]) == kBackupDir;
}

}  // namespace qzv
