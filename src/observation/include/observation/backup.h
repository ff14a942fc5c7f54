#pragma once
// Backups of a measurement: one run folder per measurement under
// SVYBAK\YYYYMMDD, its history line in the day's BAKHIST.TXT, the header in
// BAKINST.TXT and one piece per finished set (NAME.B1, NAME.B2 …), each
// written through a temporary file and a rename and flushed before the next
// set starts. RestoreFromBackup rebuilds the station file from a run folder.

#include <ctime>
#include <string>
#include <string_view>

#include "foundation/types.h"
#include "observation/recording.h"
#include "station/station_data.h"

namespace qzv {

inline constexpr std::string_view kBackupHistoryFile = "BAKHIST.TXT";
// The message when the run folder cannot be made; the measurement must not
// start then.
inline constexpr std::string_view kBackupFolderFailed = "创建备份文件失败！";

struct BackupFolderResult {
  std::string runFolder;  // full path; also stored in state.backupDir
  std::string error;      // kBackupFolderFailed, or empty
  std::string detail;     // why, for the operator and the log of the caller
  bool ok() const { return error.empty(); }
};
// Creates SVYBAK, the day folder and the run folder k_station (k from the
// number of history lines + 1, the first free), and appends
// "k_station,YYYY-MM-DD HH:MM:SS" to BAKHIST.TXT. Refuses a station name
// that is not plain. Uses state.projectDir (empty: state.programDir).
BackupFolderResult CreateBackupFolder(RecordingState& state, const std::string& stationName,
                                      const std::tm& now);

// BAKINST.TXT in state.backupDir: the three header lines. Returns an error
// text, empty on success.
std::string SaveBackupHeader(const RecordingState& state, const StationHeader& header);

// The lines of one backup piece: station name, point list, the set block.
StringList BackupPieceLines(const StringList& names, const Tgeneral1Set& set, int setIndex);
// Writes the piece of the last set of data to state.backupDir under the next
// free name station + ".B" + n; returns its path.
PathResult BackupSet(const RecordingState& state, const std::string& stationName, const StringList& names,
                     const TstnSurveydata& data);
// Rewrites an existing piece, e.g. when its set was cancelled (setFlag 255)
// after it had been backed up.
std::string RewriteBackupPiece(const std::string& piecePath, const StringList& names, const Tgeneral1Set& set,
                               int setIndex);

// "备复": rebuilds the station of a run folder and writes it to a fresh
// StationFilePath named after the station of the folder (the part after
// "k_"). Returns the path written.
PathResult RestoreFromBackup(RecordingState& state, const std::string& runFolder, const std::tm& today);
// The station name of a run folder name "k_station" (the folder's last
// path part); the whole name when it has no "k_" prefix.
std::string RunFolderStation(std::string_view runFolder);

}  // namespace qzv
