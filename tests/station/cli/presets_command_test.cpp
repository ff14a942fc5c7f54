// qzvc presets, and --preset of qzvc station: the presets with their
// clauses, the user's presets from the settings folder, and bad input.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include <sstream>
#include "posix_env.h"

#include "cli/command_registry.h"
#include "foundation/files.h"
#include "station/presets.h"

namespace qzv::cli {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome Qzvc(std::vector<std::string> args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCommandLine(args, out, err, "test");
  return {code, out.str(), err.str()};
}

// A settings folder of the test's own.
class PresetsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qzv_presets_cli_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const char* old = std::getenv("QZV_CONFIG_DIR");
    had_ = old != nullptr;
    old_ = had_ ? old : "";
    ::setenv("QZV_CONFIG_DIR", dir_.string().c_str(), 1);
  }
  void TearDown() override {
    if (had_) {
      ::setenv("QZV_CONFIG_DIR", old_.c_str(), 1);
    } else {
      ::unsetenv("QZV_CONFIG_DIR");
    }
    fs::remove_all(dir_);
  }
  std::string UserFile() const { return (dir_ / "TOLPRESETS.TXT").string(); }

 private:
  fs::path dir_;
  bool had_ = false;
  std::string old_;
};

TEST_F(PresetsCommand, ListsEveryPresetWithItsClauses) {
  const Outcome r = Qzvc({"presets"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  for (const TolerancePreset& p : BuiltInPresets()) {
    EXPECT_THAT(r.out, HasSubstr(p.id + "  " + p.name));
  }
  EXPECT_THAT(
      r.out,
      HasSubstr("tb10601-cp3-1  TB 10601 CPⅢ 1″级仪器  (TB 10601-2009 高速铁路工程测量规范), 3 set(s)"));
  EXPECT_THAT(
      r.out,
      HasSubstr("  maxFaceDistDiff        1  TB 10601-2009 CPⅢ平面网距离观测技术要求表 (unconfirmed)"));
  EXPECT_THAT(r.out, HasSubstr("  steepSightDeg          3  GB 50026-2007 表3.3.8 注2\n"));
  EXPECT_THAT(r.out, HasSubstr("  gradeIndex             1  program setting"));
}

TEST_F(PresetsCommand, JsonAndTheUsersPresets) {
  PresetLimits mine;
  mine.extra.maxFaceDistDiff = 2;
  ASSERT_EQ(SaveUserPreset(UserFile(), "tunnel", mine), "");
  const Outcome r = Qzvc({"presets", "--json"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  const auto all = nlohmann::json::parse(r.out);
  ASSERT_EQ(all.size(), BuiltInPresets().size() + 1);
  const auto& last = all.back();
  EXPECT_EQ(last["id"], "tunnel");
  EXPECT_EQ(last["builtIn"], false);
  EXPECT_EQ(last["values"][16]["field"], "maxFaceDistDiff");
  EXPECT_EQ(last["values"][16]["value"], 2);
  EXPECT_TRUE(last["values"][16]["clause"].is_null());
  const auto& cp3 = all[6];
  EXPECT_EQ(cp3["id"], "tb10601-cp3-1");
  EXPECT_EQ(cp3["requiredSets"], 3);
  EXPECT_EQ(cp3["values"][0]["clause"], "TB 10601-2009 CPⅢ平面网水平方向观测技术要求表");
  EXPECT_EQ(cp3["values"][0]["confirmed"], false);
}

TEST_F(PresetsCommand, ABrokenUserFileIsNamedAndTheBuiltInOnesStillListed) {
  ASSERT_EQ(WriteLinesAtomic(UserFile(), {"[mine]", "maxClosing=many"}), "");
  const Outcome r = Qzvc({"presets"});
  EXPECT_EQ(r.code, kExitUsage);
  EXPECT_THAT(r.err, HasSubstr(UserFile() + ":2: maxClosing: \"many\" is not a whole number from 0 to 255"));
  EXPECT_THAT(r.out, HasSubstr("gb50026-4-1"));
}

TEST_F(PresetsCommand, StationCheckUnderAPreset) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* out;
  };
  const Case cases[] = {
      {"cp3 distances between sets",
       {"station", "check", "data/KZ07_outliers.txt", "--preset", "tb10601-cp3-1"},
       kExitFindings,
       "(preset TB 10601 CPⅢ 1″级仪器)"},
      {"by name",
       {"station", "check", "data/KZ07.txt", "--preset", "GB 50026 四等及以上 2″级仪器"},
       kExitOk,
       "all values within tolerance (preset GB 50026 四等及以上 2″级仪器)"},
      {"a changed value is custom",
       {"station", "check", "data/KZ07.txt", "--preset", "gb50026-4-2", "--limit", "maxClosing=7"},
       kExitOk,
       "(preset 自定义)"},
      {"face distance listed",
       {"station", "check", "data/KZ07.txt", "--limit", "maxFaceDistDiff=1"},
       kExitFindings,
       "4    T3               face distance +1.10mm        +1.1mm       1mm"},
      {"face distance off by default", {"station", "check", "data/KZ07.txt"}, kExitOk, "(grade 2)"},
      {"json",
       {"station", "check", "data/KZ07.txt", "--preset", "tb10601-cp3-0.5", "--json"},
       -1,
       "\"maxFaceDistDiff\": 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Qzvc(c.args);
    if (c.code >= 0) {
      EXPECT_EQ(r.code, c.code) << r.err << r.out;
    }
    EXPECT_THAT(r.out, HasSubstr(c.out)) << r.err;
  }
}

TEST_F(PresetsCommand, BadPresetOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {"unknown preset",
       {"station", "check", "data/KZ07.txt", "--preset", "din18710"},
       "no preset 'din18710'"},
      {"grade and preset",
       {"station", "check", "data/KZ07.txt", "--grade", "1", "--preset", "tb10601-cp3-1"},
       "give --grade or --preset, not both"},
      {"presets with an argument", {"presets", "all"}, "unknown argument 'all'"},
      {"observe with an unknown preset",
       {"observe", "--project", ".", "--task", "x.tsk", "--sim", "demo", "--preset", "nope"},
       "no preset 'nope'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Qzvc(c.args);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_THAT(r.err, HasSubstr(c.err));
  }
}

}  // namespace
}  // namespace qzv::cli
