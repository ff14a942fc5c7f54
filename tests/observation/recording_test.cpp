#include "observation/recording.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/files.h"
#include "recording_fixtures.h"
#include "station/station_file.h"

namespace qzv {
namespace {

using namespace recording_test;

RecordingState StateIn(const TempFolder& folder, const std::string& station = "A") {
  RecordingState state;
  state.projectDir = (folder.path() / "P1").string();
  state.programDir = (folder.path() / "PROGRAM").string();
  state.stationName = station;
  state.stationNameEdit = station;
  return state;
}

StringList FilesOf(const fs::path& folder) {
  StringList names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Recording, AutomaticSavesNeverOverwrite) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp);
  const fs::path survey = tmp.path() / "P1" / "SURVEY";
  const char* expected[] = {"A", "A.1", "A.2"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i]);
    const PathResult saved = SaveStation(state, TestStation(i + 1, "A"), Day(2026, 12, 13));
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.path, (survey / expected[i]).string());
    EXPECT_EQ(state.stationFile, saved.path);
    EXPECT_TRUE(state.stationSaved);
  }
  // Each file keeps the data it was written with.
  for (int i = 0; i < 3; ++i) {
    const auto read = LoadStationFile((survey / expected[i]).string(), false);
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value.data.size(), static_cast<std::size_t>(i + 1)) << expected[i];
  }
  EXPECT_EQ(FilesOf(survey), (StringList{"A", "A.1", "A.2"}));
}

TEST(Recording, ADotInTheProjectPathDoesNotChangeTheNumbering) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp);
  state.projectDir = (tmp.path() / "P.2026").string();
  for (const char* name : {"A", "A.1"}) {
    const PathResult saved = SaveStation(state, TestStation(1, "A"), Day(2026, 12, 13));
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(fs::path(saved.path).filename().string(), name);
  }
}

TEST(Recording, BaseNameFallsBackInOrder) {
  struct Case {
    const char* label;
    std::string name;
    std::string station;
    std::string edit;
    std::string kind;
    std::string expected;
  };
  const Case cases[] = {
      {"given name", "B", "A", "C", "", "B"},
      {"station name", "", "A", "C", "", "A"},
      {"edit trimmed", "", "", "  C ", "", "C"},
      {"date", "", "", "", "", "20261213"},
      {"kind", "", "A", "", "M", "A.M"},
      {"blank kind", "", "A", "", " ", "A"},
      {"unplain given name skipped", "../../x", "A", "", "", "A"},
      {"unplain station skipped", "", "..\\x", "a/b", "", "20261213"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tmp;
    RecordingState state = StateIn(tmp);
    state.stationName = c.station;
    state.stationNameEdit = c.edit;
    const PathResult path = StationFilePath(state, c.kind, c.name, Day(2026, 12, 13));
    ASSERT_TRUE(path.ok()) << path.error;
    EXPECT_EQ(path.path, (tmp.path() / "P1" / "SURVEY" / c.expected).string());
    // Nothing beside the project.
    EXPECT_EQ(FilesOf(tmp.path()), (StringList{"P1"}));
  }
}

TEST(Recording, AnEmptyProjectBecomesTheProgramDirectory) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp);
  state.projectDir.clear();
  const PathResult saved = SaveStation(state, TestStation(1, "A"), Day(2026, 12, 13));
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_EQ(state.projectDir, state.programDir);
  EXPECT_TRUE(fs::exists(tmp.path() / "PROGRAM" / "SURVEY" / "A"));
}

TEST(Recording, AFailedWriteLeavesTheStationUnsaved) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp);
  state.stationSaved = true;
  const std::string error =
      WriteStationFile(state, (tmp.path() / "missing" / "A").string(), TestStation(1, "A"));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(state.stationSaved);
  EXPECT_TRUE(state.stationFile.empty());
}

TEST(Recording, ManualSaveKeepsTheOlderManualCopy) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp);
  const fs::path survey = tmp.path() / "P1" / "SURVEY";
  PathResult first = ManualSave(state, TestStation(1, "A"));
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(first.path, (survey / "A.M").string());
  PathResult second = ManualSave(state, TestStation(2, "A"));
  ASSERT_TRUE(second.ok()) << second.error;
  EXPECT_EQ(second.path, (survey / "A.M").string());
  EXPECT_EQ(state.stationFile, second.path);
  EXPECT_EQ(FilesOf(survey), (StringList{"A.M", "A.M1"}));
  EXPECT_EQ(LoadStationFile((survey / "A.M1").string(), false).value.data.size(), 1u);
  EXPECT_EQ(LoadStationFile((survey / "A.M").string(), false).value.data.size(), 2u);
  ASSERT_TRUE(ManualSave(state, TestStation(3, "A")).ok());
  EXPECT_EQ(FilesOf(survey), (StringList{"A.M", "A.M1", "A.M2"}));
}

TEST(Recording, ManualSaveStartsFromTheCheckedFile) {
  struct Case {
    const char* checked;
    const char* expected;
  };
  const Case cases[] = {{"A.1", "A.1.M"}, {"A.M1", "A.M"}, {"A", "A.M"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checked);
    TempFolder tmp;
    RecordingState state = StateIn(tmp, "OTHER");
    const fs::path survey = tmp.path() / "P1" / "SURVEY";
    fs::create_directories(survey);
    ASSERT_TRUE(WriteLinesAtomic((survey / c.checked).string(), {"*A"}).empty());
    state.checkedFile = (survey / c.checked).string();
    const PathResult saved = ManualSave(state, TestStation(1, "A"));
    ASSERT_TRUE(saved.ok()) << saved.error;
    EXPECT_EQ(saved.path, (survey / c.expected).string());
  }
}

TEST(Recording, ManualSaveNeverWritesUnderAnotherStationsName) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp, "A");
  const fs::path survey = tmp.path() / "P1" / "SURVEY";
  fs::create_directories(survey);
  const StationRecord other = TestStation(1, "B");
  ASSERT_TRUE(
      WriteLinesAtomic((survey / "B.1").string(), StationToLines(other.names, other.header, other.data))
          .empty());
  state.checkedFile = (survey / "B.1").string();
  const PathResult saved = ManualSave(state, TestStation(2, "A"));
  ASSERT_TRUE(saved.ok()) << saved.error;
  EXPECT_EQ(saved.path, (survey / "A.M").string());
  EXPECT_EQ(FilesOf(survey), (StringList{"A.M", "B.1"}));
  EXPECT_EQ(ReadLines((survey / "B.1").string()), StationToLines(other.names, other.header, other.data));
}

TEST(Recording, ContinueStationTakesOverTheStoredStation) {
  TempFolder tmp;
  RecordingState writer = StateIn(tmp, "K1");
  const StationRecord original = TestStation(2, "K1");
  const PathResult saved = SaveStation(writer, original, Day(2026, 12, 13));
  ASSERT_TRUE(saved.ok());

  RecordingState state;
  state.projectDir = (tmp.path() / "ELSEWHERE").string();
  const ContinuedStation continued = ContinueStation(state, saved.path);
  ASSERT_TRUE(continued.ok()) << continued.error;
  EXPECT_EQ(state.projectDir, (tmp.path() / "P1").string());
  EXPECT_EQ(state.stationName, "K1");
  EXPECT_EQ(state.stationNameEdit, "K1");
  EXPECT_TRUE(state.stationSaved);
  EXPECT_EQ(state.stationFile, saved.path);
  EXPECT_EQ(continued.station.names, original.names);
  EXPECT_EQ(continued.station.header.observer, "Wang");
  EXPECT_EQ(continued.station.header.weather, "晴");
  ASSERT_EQ(continued.station.data.size(), 2u);
  // Written again, the continued station gives the same file.
  EXPECT_EQ(StationToLines(continued.station.names, original.header, continued.station.data),
            ReadLines(saved.path));
}

TEST(Recording, ContinueStationRefusesMissingAndUnsafeFiles) {
  TempFolder tmp;
  RecordingState state = StateIn(tmp);
  const RecordingState before = state;
  EXPECT_FALSE(ContinueStation(state, (tmp.path() / "none").string()).ok());
  const fs::path evil = tmp.path() / "evil";
  StationRecord station = TestStation(1, "../../x");
  ASSERT_TRUE(
      WriteLinesAtomic(evil.string(), StationToLines(station.names, station.header, station.data)).empty());
  const ContinuedStation refused = ContinueStation(state, evil.string());
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(state.projectDir, before.projectDir);
  EXPECT_EQ(state.stationName, before.stationName);
}

TEST(Recording, FolderKinds) {
  struct Case {
    const char* folder;
    bool survey;
    bool run;
  };
  const Case cases[] = {
      {"D:\\P1\\SURVEY", true, false},
      {"D:\\P1\\SURVEY\\", true, false},
      {"/data/p1/SURVEY", true, false},
      {"D:\\P1\\SVYBAK\\20261213\\1_A", false, true},
      {"/data/p1/SVYBAK/20261213/2_STN_A/", false, true},
      {"/data/p1/SVYBAK/20261213", false, false},
      {"/data/p1", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(IsSurveyFolder(c.folder), c.survey);
    EXPECT_EQ(IsBackupRunFolder(c.folder), c.run);
  }
}

}  // namespace
}  // namespace qzv
