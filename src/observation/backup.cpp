#include "observation/backup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "foundation/project_lock.h"
#include "observation/station_name.h"
#include "recording_paths.h"
#include "station/station_file.h"

namespace qzv {

namespace fs = std::filesystem;
using namespace recording_detail;

namespace {

std::string HistoryTime(const std::tm& now) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1,
                now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
  return buf;
}

BackupFolderResult FolderFailure(std::string detail) {
  return {{}, std::string(kBackupFolderFailed), std::move(detail)};
}

}  // namespace

BackupFolderResult CreateBackupFolder(RecordingState& state, const std::string& stationName,
                                      const std::tm& now) {
  if (std::string refusal = StationNameError(stationName); !refusal.empty()) {
    return FolderFailure(refusal);
  }
  const std::string day = JoinPath(JoinPath(UseProjectDir(state), kBackupDir), DateStamp(true, now));
  if (std::string error = EnsureFolder(day); !error.empty()) {
    return FolderFailure(error);
  }
  // Two observations into one project must not take the same run folder or
  // lose each other's history line.
  const ProjectLock lock(UseProjectDir(state));
  if (!lock.ok()) {
    return FolderFailure(lock.error());
  }
  const std::string history = JoinPath(day, kBackupHistoryFile);
  StringList lines = LoadListIfExists(history);
  std::string runName;
  std::string run;
  std::error_code ec;
  for (int k = static_cast<int>(lines.size()) + 1;; ++k) {
    runName = std::to_string(k) + "_" + stationName;
    run = JoinPath(day, runName);
    if (PathExists(run)) {
      continue;
    }
    if (fs::create_directory(PathFromUtf8(run), ec) && !ec) {
      break;
    }
    if (!PathExists(run)) {
      return FolderFailure("无法创建目录 " + run + (ec ? " (" + ec.message() + ")" : std::string()));
    }
  }
  lines.push_back(runName + "," + HistoryTime(now));
  if (std::string error = WriteLinesAtomic(history, lines); !error.empty()) {
    // A folder whose history cannot be written cannot take the backups either.
    fs::remove(PathFromUtf8(run), ec);
    return FolderFailure(error);
  }
  state.backupDir = run;
  return {run, {}, {}};
}

std::string SaveBackupHeader(const RecordingState& state, const StationHeader& header) {
  if (state.backupDir.empty()) {
    return std::string(kBackupFolderFailed);
  }
  return WriteLinesAtomic(JoinPath(state.backupDir, kBackupHeaderFile), HeaderToLines(header));
}

StringList BackupPieceLines(const StringList& names, const Tgeneral1Set& set, int setIndex) {
  StringList lines{names.empty() ? std::string() : names.front()};
  const StringList points = PointListLines(names);
  lines.insert(lines.end(), points.begin(), points.end());
  const StringList block = SetToLines(set, setIndex);
  lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

PathResult BackupSet(const RecordingState& state, const std::string& stationName, const StringList& names,
                     const TstnSurveydata& data) {
  if (state.backupDir.empty()) {
    return {{}, std::string(kBackupFolderFailed)};
  }
  if (data.empty()) {
    return {{}, "没有可备份的测回"};
  }
  std::string path;
  for (int n = 1;; ++n) {
    path = JoinPath(state.backupDir, stationName + ".B" + std::to_string(n));
    if (!PathExists(path)) {
      break;
    }
  }
  const int setIndex = static_cast<int>(data.size()) - 1;
  if (std::string error = RewriteBackupPiece(path, names, data.back(), setIndex); !error.empty()) {
    return {{}, error};
  }
  return {path, {}};
}

std::string RewriteBackupPiece(const std::string& piecePath, const StringList& names, const Tgeneral1Set& set,
                               int setIndex) {
  return WriteLinesAtomic(piecePath, BackupPieceLines(names, set, setIndex));
}

std::string RunFolderStation(std::string_view runFolder) {
  const StringList parts = PathParts(runFolder);
  const std::string name = parts.empty() ? std::string() : parts.back();
  // "k_station": the station is everything after the run number, so that a
  // station name holding "_" (STN_A) survives.
  std::size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') {
    ++digits;
  }
  if (digits > 0 && digits < name.size() && name[digits] == '_') {
    return name.substr(digits + 1);
  }
  return name;
}

PathResult RestoreFromBackup(RecordingState& state, const std::string& runFolder, const std::tm& today) {
  const std::string station = RunFolderStation(runFolder);
  if (std::string refusal = StationNameError(station); !refusal.empty()) {
    return {{}, runFolder + ": " + refusal};
  }
  Parsed<StringList> rebuilt = RebuildStationFromBackup(runFolder);
  if (!rebuilt.ok()) {
    return {{}, rebuilt.error};
  }
  if (rebuilt.value.empty()) {
    return {{}, "备份目录中没有可恢复的测站数据：" + runFolder};
  }
  if (IsBackupRunFolder(runFolder)) {
    // The station goes back into the project the run folder belongs to.
    const std::string root = ProjectRootOf(runFolder);
    if (root != runFolder) {
      state.projectDir = root;
    }
  }
  return SaveNewStationLines(state, station, today, rebuilt.value);
}

}  // namespace qzv
