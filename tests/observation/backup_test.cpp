#include "observation/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "foundation/files.h"
#include "foundation/text.h"
#include "recording_fixtures.h"
#include "station/station_file.h"

namespace qzv {
namespace {

using namespace recording_test;

RecordingState ProjectState(const TempFolder& folder) {
  RecordingState state;
  state.projectDir = (folder.path() / "P1").string();
  state.stationName = "K1";
  return state;
}

TEST(Backup, EachRunGetsItsOwnFolderAndHistoryLine) {
  TempFolder tmp;
  RecordingState state = ProjectState(tmp);
  const fs::path day = tmp.path() / "P1" / "SVYBAK" / "20261213";
  const char* runs[] = {"1_A", "2_A", "3_B"};
  const char* stations[] = {"A", "A", "B"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(runs[i]);
    const BackupFolderResult run = CreateBackupFolder(state, stations[i], Day(2026, 12, 13, 9, 5 + i));
    ASSERT_TRUE(run.ok()) << run.detail;
    EXPECT_EQ(run.runFolder, (day / runs[i]).string());
    EXPECT_EQ(state.backupDir, run.runFolder);
    EXPECT_TRUE(fs::is_directory(run.runFolder));
  }
  const StringList history = ReadLines(day / "BAKHIST.TXT");
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0], "1_A,2026-12-13 09:05:00");
  EXPECT_EQ(history[1], "2_A,2026-12-13 09:06:00");
  EXPECT_EQ(history[2], "3_B,2026-12-13 09:07:00");
}

TEST(Backup, RunNumberSkipsExistingFolders) {
  TempFolder tmp;
  RecordingState state = ProjectState(tmp);
  const fs::path day = tmp.path() / "P1" / "SVYBAK" / "20261213";
  fs::create_directories(day / "2_A");
  ASSERT_TRUE(WriteLinesAtomic((day / "BAKHIST.TXT").string(), {"1_A,2026-12-13 08:00:00"}).empty());
  const BackupFolderResult run = CreateBackupFolder(state, "A", Day(2026, 12, 13));
  ASSERT_TRUE(run.ok()) << run.detail;
  EXPECT_EQ(fs::path(run.runFolder).filename().string(), "3_A");
  EXPECT_EQ(ReadLines(day / "BAKHIST.TXT").size(), 2u);
}

TEST(Backup, AFolderThatCannotBeMadeIsReportedAndNothingLeavesTheProject) {
  struct Case {
    const char* label;
    std::string station;
    bool projectIsAFile;
  };
  const Case cases[] = {
      {"parent path", "../../escape", false},
      {"separator", "a/b", false},
      {"drive", "C:x", false},
      {"project is a file", "A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tmp;
    RecordingState state = ProjectState(tmp);
    if (c.projectIsAFile) {
      ASSERT_TRUE(WriteLinesAtomic(state.projectDir, {"not a folder"}).empty());
    } else {
      fs::create_directories(state.projectDir);
    }
    const BackupFolderResult run = CreateBackupFolder(state, c.station, Day(2026, 12, 13));
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(run.error, "创建备份文件失败！");
    EXPECT_FALSE(run.detail.empty());
    EXPECT_TRUE(state.backupDir.empty());
    // The temporary folder holds the project and nothing else.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(tmp.path())) {
      EXPECT_EQ(entry.path().filename().string(), "P1");
      ++entries;
    }
    EXPECT_EQ(entries, 1);
    if (!c.projectIsAFile) {
      EXPECT_TRUE(fs::is_empty(state.projectDir));
    }
  }
}

TEST(Backup, PiecesAreNumberedAndHoldOneSetEach) {
  TempFolder tmp;
  RecordingState state = ProjectState(tmp);
  ASSERT_TRUE(CreateBackupFolder(state, "K1", Day(2026, 12, 13)).ok());
  ASSERT_TRUE(SaveBackupHeader(state, TestHeader()).empty());
  EXPECT_EQ(ReadLines(fs::path(state.backupDir) / "BAKINST.TXT"), HeaderToLines(TestHeader()));
  TstnSurveydata data;
  for (int s = 0; s < 2; ++s) {
    data.push_back(StationSet(s));
    const PathResult piece = BackupSet(state, "K1", kNames, data);
    ASSERT_TRUE(piece.ok()) << piece.error;
    EXPECT_EQ(fs::path(piece.path).filename().string(), "K1.B" + std::to_string(s + 1));
    const StringList lines = ReadLines(piece.path);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "K1");
    EXPECT_EQ(lines[1], "1:A,\t2:B,\t3:C,\t4:D,\t5:E");
    EXPECT_EQ(lines[2], "6:F");
    EXPECT_EQ(lines[3], "=" + std::to_string(s + 1));
  }
}

// Backs up the first `sets` sets as the worker does, set by set.
std::string BackUpRun(RecordingState& state, const StringList& names, const TstnSurveydata& all, int sets) {
  const std::string& station = names.front();
  EXPECT_TRUE(CreateBackupFolder(state, station, Day(2026, 12, 13)).ok());
  EXPECT_TRUE(SaveBackupHeader(state, TestHeader()).empty());
  TstnSurveydata observed;
  for (int s = 0; s < sets; ++s) {
    observed.push_back(all[static_cast<std::size_t>(s)]);
    EXPECT_TRUE(BackupSet(state, station, names, observed).ok());
  }
  return state.backupDir;
}

TEST(Backup, RestoreRebuildsExactlyTheBackedUpSets) {
  struct Case {
    const char* label;
    std::string station;
    int backedUp;  // sets of four backed up before the run stopped
  };
  const Case cases[] = {
      {"stopped after set 2 of 4", "K1", 2},
      {"all four sets", "K1", 4},
      {"name holding an underscore", "STN_A", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tmp;
    RecordingState state = ProjectState(tmp);
    StringList names = kNames;
    names[0] = c.station;
    const TstnSurveydata all = StationSets(4);
    const std::string run = BackUpRun(state, names, all, c.backedUp);

    RecordingState restoring;
    const PathResult restored = RestoreFromBackup(restoring, run, Day(2026, 12, 14));
    ASSERT_TRUE(restored.ok()) << restored.error;
    EXPECT_EQ(restored.path, (tmp.path() / "P1" / "SURVEY" / c.station).string());
    EXPECT_EQ(restoring.projectDir, (tmp.path() / "P1").string());

    const TstnSurveydata expected(all.begin(), all.begin() + c.backedUp);
    EXPECT_EQ(ReadLines(restored.path), StationToLines(names, TestHeader(), expected));
    const auto read = LoadStationFile(restored.path, false);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.value.data.size(), static_cast<std::size_t>(c.backedUp));
    for (std::size_t s = 0; s < expected.size(); ++s) {
      ASSERT_EQ(read.value.data[s].points.size(), expected[s].points.size());
      for (std::size_t p = 0; p < expected[s].points.size(); ++p) {
        const auto& want = expected[s].points[p].values;
        const auto& got = read.value.data[s].points[p].values;
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t v = 0; v < want.size(); ++v) {
          EXPECT_NEAR(got[v], want[v], 1e-9) << "set " << s << " target " << p << " value " << v;
        }
      }
    }
  }
}

#ifndef _WIN32
// A process killed outright after set 2 of 4 leaves a run folder from which
// exactly sets 1 and 2 come back.
TEST(Backup, ARunKilledAfterSetTwoRestoresSetsOneAndTwo) {
  TempFolder tmp;
  RecordingState state = ProjectState(tmp);
  const TstnSurveydata all = StationSets(4);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    BackUpRun(state, kNames, all, 2);
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) {
      _exit(1);
    }
    for (;;) {
      pause();  // set 3 "in progress" until killed
    }
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  const fs::path day = tmp.path() / "P1" / "SVYBAK" / "20261213";
  RecordingState restoring;
  const PathResult restored = RestoreFromBackup(restoring, (day / "1_K1").string(), Day(2026, 12, 13));
  ASSERT_TRUE(restored.ok()) << restored.error;
  const TstnSurveydata expected(all.begin(), all.begin() + 2);
  EXPECT_EQ(ReadLines(restored.path), StationToLines(kNames, TestHeader(), expected));
  // No temporary file was left behind in the run folder.
  StringList files;
  for (const auto& entry : fs::directory_iterator(day / "1_K1")) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (StringList{"BAKINST.TXT", "K1.B1", "K1.B2"}));
}
#endif

TEST(Backup, ACancelledSetIsRewrittenInItsPiece) {
  TempFolder tmp;
  RecordingState state = ProjectState(tmp);
  const TstnSurveydata all = StationSets(2);
  ASSERT_TRUE(CreateBackupFolder(state, "K1", Day(2026, 12, 13)).ok());
  ASSERT_TRUE(SaveBackupHeader(state, TestHeader()).empty());
  TstnSurveydata observed{all[0]};
  ASSERT_TRUE(BackupSet(state, "K1", kNames, observed).ok());
  observed.push_back(all[1]);
  const PathResult piece = BackupSet(state, "K1", kNames, observed);
  ASSERT_TRUE(piece.ok());
  observed.back().setFlag = kFlagDiscarded;
  ASSERT_TRUE(RewriteBackupPiece(piece.path, kNames, observed.back(), 1).empty());
  RecordingState restoring;
  const PathResult restored = RestoreFromBackup(restoring, state.backupDir, Day(2026, 12, 13));
  ASSERT_TRUE(restored.ok()) << restored.error;
  const auto read = LoadStationFile(restored.path, false);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.value.data.size(), 2u);
  EXPECT_EQ(read.value.data[1].setFlag, kFlagDiscarded);
}

TEST(Backup, RestoreOfAnEmptyRunFolderWritesNothing) {
  TempFolder tmp;
  RecordingState state = ProjectState(tmp);
  ASSERT_TRUE(CreateBackupFolder(state, "K1", Day(2026, 12, 13)).ok());
  const PathResult restored = RestoreFromBackup(state, state.backupDir, Day(2026, 12, 13));
  EXPECT_FALSE(restored.ok());
  EXPECT_FALSE(fs::exists(tmp.path() / "P1" / "SURVEY" / "K1"));
}

TEST(Backup, RunFolderStation) {
  struct Case {
    const char* folder;
    const char* station;
  };
  const Case cases[] = {
      {"/p/SVYBAK/20261213/1_A", "A"},
      {"/p/SVYBAK/20261213/12_STN_A", "STN_A"},
      {"D:\\P\\SVYBAK\\20261213\\3_B\\", "B"},
      {"/p/SVYBAK/20261213/A", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(RunFolderStation(c.folder), c.station);
  }
}

}  // namespace
}  // namespace qzv
