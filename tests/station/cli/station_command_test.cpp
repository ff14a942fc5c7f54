// qzvc station on the fixtures: output, exit codes and bad input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/command_registry.h"
#include "foundation/files.h"
#include "foundation/lists.h"
#include "station/results.h"
#include "station/station_file.h"

namespace qzv::cli {
namespace {

using ::testing::HasSubstr;

constexpr const char* kClean = "data/KZ07.txt";
// KZ07 with T3 15″ off in set 3, T2's index error 20″ off in set 1 and
// T5 5 mm long in set 2.
constexpr const char* kOutliers = "data/KZ07_outliers.txt";

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome Station(std::vector<std::string> args) {
  args.insert(args.begin(), "station");
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCommandLine(args, out, err, "test");
  return {code, out.str(), err.str()};
}

TEST(StationCommand, ResultsMatchTheFile) {
  const Outcome r = Station({"results", kClean});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  std::string expected;
  for (const std::string& line :
       StationResultsLines({"KZ07", "T1", "T2", "T3", "T4", "T5", "T6"},
                           LinesToStation(LoadListIfExists(kClean), false).value.data)) {
    expected += line + "\n";
  }
  EXPECT_EQ(r.out, expected);
  EXPECT_THAT(r.out, ::testing::StartsWith("@KZ07\nT1,0.000000,8,"));
}

TEST(StationCommand, ResultsJson) {
  const Outcome r = Station({"results", kClean, "--json"});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_THAT(r.out, HasSubstr("\"station\": \"KZ07\""));
  EXPECT_THAT(r.out, HasSubstr("\"slopeDist\": null"));  // T6 has no distance
}

TEST(StationCommand, CheckExitCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* out;
  };
  const Case cases[] = {
      {"clean station", {"check", kClean}, kExitOk, "all values within tolerance (grade 2)"},
      {"planted outliers",
       {"check", kOutliers, "--grade", "2"},
       kExitFindings,
       "3 value(s) out of tolerance"},
      {"direction listed", {"check", kOutliers}, kExitFindings, "3    T3               direction"},
      {"index error listed",
       {"check", kOutliers},
       kExitFindings,
       "1    T2               index error  22.90\""},
      {"distance listed", {"check", kOutliers}, kExitFindings, "2    T5               distance"},
      {"limits widened",
       {"check", kOutliers, "--limit", "maxDirBetweenSets=30", "--limit", "maxIndexInSet=40", "--limit",
        "maxDistBetweenSets=6"},
       kExitOk,
       "all values within tolerance"},
      {"json", {"check", kOutliers, "--json"}, kExitFindings, "\"quantity\": \"index error\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Station(c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.out));
  }
}

TEST(StationCommand, ReobsPrintsATaskFile) {
  const Outcome r = Station({"reobs", kOutliers});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.out,
            "KZ07\n1\n2,0,0\nT1,100,1.6000,1\nT3,100,1.8000,3\n2\n0,1,1\nT2,011,1.5500,2\n3\n0,1,1\n"
            "T5,011,1.5000,5\n");
  EXPECT_EQ(Station({"reobs", kClean}).out, "KZ07\n");
}

TEST(StationCommand, NetworkMergesFilesOfOneStation) {
  const Outcome r = Station({"network", kClean, kOutliers});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_THAT(r.out, ::testing::StartsWith("KZ07\nT1,L,0.000000\n"));
  EXPECT_THAT(r.out, HasSubstr("T5,S,"));
}

TEST(StationCommand, RebuildWritesTheStation) {
  const auto dir = std::filesystem::temp_directory_path() / "qzv_station_cli_rebuild";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const StringList file = LoadListIfExists(kClean);
  const auto read = LinesToStation(file, false);
  ASSERT_TRUE(read.ok());
  WriteLinesAtomic((dir / "BAKINST.TXT").string(), StringList(file.begin() + 1, file.begin() + 4));
  for (std::size_t s = 0; s < read.value.data.size(); ++s) {
    StringList piece = {"KZ07", file[4], file[5]};
    for (const std::string& line : SetToLines(read.value.data[s], static_cast<int>(s))) {
      piece.push_back(line);
    }
    WriteLinesAtomic((dir / ("KZ07.B" + std::to_string(s + 1))).string(), piece);
  }
  const std::string out = (dir / "KZ07.txt").string();
  const Outcome r = Station({"rebuild", dir.string(), "-o", out});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  const StringList rebuilt = LoadListIfExists(out);
  ASSERT_EQ(rebuilt.size(), file.size());
  EXPECT_EQ(StringList(rebuilt.begin(), rebuilt.begin() + 124), StringList(file.begin(), file.begin() + 124));
  std::filesystem::remove_all(dir);
}

// A run folder of KZ07's backup pieces under the temp folder.
std::filesystem::path KZ07Backup(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const StringList file = LoadListIfExists(kClean);
  const auto read = LinesToStation(file, false);
  EXPECT_TRUE(read.ok());
  WriteLinesAtomic((dir / "BAKINST.TXT").string(), StringList(file.begin() + 1, file.begin() + 4));
  for (std::size_t s = 0; s < read.value.data.size(); ++s) {
    StringList piece = {"KZ07", file[4], file[5]};
    for (const std::string& line : SetToLines(read.value.data[s], static_cast<int>(s))) {
      piece.push_back(line);
    }
    WriteLinesAtomic((dir / ("KZ07.B" + std::to_string(s + 1))).string(), piece);
  }
  return dir;
}

TEST(StationCommand, RebuildNeverReplacesAFile) {
  const auto dir = KZ07Backup("qzv_station_cli_rebuild_kept");
  const std::string out = (dir / "KZ07.txt").string();
  WriteLinesAtomic(out, {"the station it was rebuilt from"});
  WriteLinesAtomic((dir / "KZ071.txt").string(), {"another"});
  const Outcome r = Station({"rebuild", dir.string(), "-o", out});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  const std::string next = (dir / "KZ072.txt").string();
  EXPECT_THAT(r.out, HasSubstr("rebuilt " + next));
  EXPECT_THAT(r.out, HasSubstr(out + " exists and was kept"));
  EXPECT_EQ(LoadListIfExists(out), StringList{"the station it was rebuilt from"});
  EXPECT_EQ(LoadListIfExists((dir / "KZ071.txt").string()), StringList{"another"});
  const StringList rebuilt = LoadListIfExists(next);
  const StringList file = LoadListIfExists(kClean);
  ASSERT_EQ(rebuilt.size(), file.size());
  EXPECT_EQ(StringList(rebuilt.begin(), rebuilt.begin() + 124), StringList(file.begin(), file.begin() + 124));
  std::filesystem::remove_all(dir);
}

TEST(StationCommand, RebuildOfAFolderNamedLikeAPieceNamesIt) {
  const auto dir = KZ07Backup("qzv_station_cli_rebuild_folder");
  const auto folder = dir / "KZ07.B9";
  std::filesystem::create_directory(folder);
  const Outcome r = Station({"rebuild", dir.string()});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_THAT(r.err, HasSubstr(folder.string()));
  std::filesystem::remove_all(dir);
}

TEST(StationCommand, BadInput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {"no subcommand", {}, "usage: qzvc station"},
      {"unknown subcommand", {"survey"}, "unknown subcommand 'survey'"},
      {"missing file", {"check", "nowhere.txt"}, "nowhere.txt: no such station file"},
      {"bad grade", {"check", kClean, "--grade", "3"}, "--grade must be 0.5, 1 or 2"},
      {"bad limit name", {"check", kClean, "--limit", "maxFoo=3"}, "--limit wants NAME=VALUE"},
      {"bad limit value", {"check", kClean, "--limit", "maxClosing=300"}, "from 0 to 255"},
      {"two files to check", {"check", kClean, kClean}, "exactly one station file"},
      {"json on network", {"network", kClean, "--json"}, "--json is offered by"},
      {"nothing to rebuild", {"rebuild", "data"}, "nothing to rebuild"},
      {"unknown option", {"results", kClean, "--fast"}, "unknown option '--fast'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Station(c.args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
}

// Files that are not station files are usage errors naming the file, and
// text that is not UTF-8 does not stop the JSON output.
class StationCommandOnFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / "qzv_station_cli_input";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string File(const std::string& name, const std::string& bytes) const {
    const std::string path = (dir_ / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(StationCommandOnFiles, EmptyOrJunkFilesAreUsageErrors) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* err;
  };
  const Case cases[] = {
      {"empty", "", "no station in the file"},
      {"junk",
       std::string("\x7f"
                   "ELF\x02\x01\n\x00\x00junk\n",
                   12),
       "no station in the file"},
      {"junk with a star line", "\x01\x02\n*x\n\xff\n\n\n?? junk ??\n", "point list entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File("bad.txt", c.bytes);
    for (const char* sub : {"network", "results", "check"}) {
      SCOPED_TRACE(sub);
      const Outcome r = Station({sub, path});
      EXPECT_EQ(r.code, kExitUsage);
      EXPECT_THAT(r.err, HasSubstr(path));
      EXPECT_THAT(r.err, HasSubstr(c.err));
      EXPECT_EQ(r.out, "");
    }
  }
}

TEST_F(StationCommandOnFiles, JsonOfANameThatIsNotUtf8IsWrittenWithReplacements) {
  StringList lines = LoadListIfExists(kClean);
  lines[0] = "*K\xffZ";
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  const std::string path = File("ff.txt", bytes);
  for (const char* sub : {"results", "check", "reobs"}) {
    SCOPED_TRACE(sub);
    const Outcome r = Station({sub, path, "--json"});
    EXPECT_NE(r.code, kExitUsage) << r.err;
    EXPECT_THAT(r.out, HasSubstr("\"K\xEF\xBF\xBDZ\""));  // U+FFFD
  }
}

}  // namespace
}  // namespace qzv::cli
