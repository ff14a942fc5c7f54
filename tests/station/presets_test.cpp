// Tolerance presets: the built-in ones and where their values come from,
// recognising a preset from the values in the fields, and the user's own
// presets in the settings folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "foundation/files.h"
#include "foundation/lists.h"
#include "station/presets.h"

namespace qzv {
namespace {

namespace fs = std::filesystem;

int Field(const char* name) {
  return *PresetFieldIndex(name);
}

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("qzv_presets_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
  static inline int counter_ = 0;
};

TEST(BuiltInPresets, AreDistinctAndEveryClauseNamesAField) {
  std::set<std::string> ids, names;
  const auto& presets = BuiltInPresets();
  ASSERT_GE(presets.size(), 7u);
  for (const TolerancePreset& p : presets) {
    SCOPED_TRACE(p.id);
    EXPECT_TRUE(ids.insert(p.id).second);
    EXPECT_TRUE(names.insert(p.name).second);
    EXPECT_TRUE(p.builtIn);
    EXPECT_FALSE(p.standard.empty());
    EXPECT_EQ(p.id.find_first_of(" \t"), std::string::npos) << "ids are typed on the command line";
    std::set<int> fields;
    for (const LimitClause& c : p.clauses) {
      EXPECT_GE(c.field, 0);
      EXPECT_LT(c.field, kPresetFieldCount);
      EXPECT_TRUE(fields.insert(c.field).second) << "one clause per field";
      EXPECT_FALSE(c.clause.empty());
    }
    // The values a standard sets on every direction observation.
    for (const char* f : {"dirSets", "maxClosing", "maxDirBetweenSets", "max2CBetweenSets"}) {
      if (std::string(f) != "max2CBetweenSets" || p.id.rfind("tb", 0) == 0) {
        EXPECT_NE(p.ClauseOf(Field(f)), nullptr) << f;
      }
    }
    // No built-in preset equals another, so choosing one shows its own name.
    EXPECT_EQ(MatchingPreset(presets, p.values), &p);
    EXPECT_EQ(PresetNameOf(presets, p.values), p.name);
  }
}

TEST(BuiltInPresets, RailwayCp3Limits) {
  struct Case {
    const char* id;
    int sets;
    int grade;
  };
  for (const Case& c : {Case{"tb10601-cp3-0.5", 2, 0}, Case{"tb10601-cp3-1", 3, 1}}) {
    SCOPED_TRACE(c.id);
    const TolerancePreset* p = FindPreset(BuiltInPresets(), c.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->RequiredSets(), c.sets);
    EXPECT_EQ(p->values.limits.gradeIndex, c.grade);
    EXPECT_EQ(p->values.limits.maxClosing, 6);
    EXPECT_EQ(p->values.limits.max2CBetweenSets, 9);
    EXPECT_EQ(p->values.limits.maxDirBetweenSets, 6);
    EXPECT_EQ(p->values.limits.check2CInSet, 0);
    EXPECT_EQ(p->values.limits.maxDistBetweenSets, 1);
    EXPECT_EQ(p->values.extra.maxFaceDistDiff, 1);
    EXPECT_EQ(p->values.extra.steepSightDeg, 0);
    ASSERT_NE(p->ClauseOf(Field("maxFaceDistDiff")), nullptr);
    EXPECT_NE(p->ClauseOf(Field("maxFaceDistDiff"))->clause.find("TB 10601"), std::string::npos);
  }
}

TEST(BuiltInPresets, GbDirectionRowsAndTheSteepSightRule) {
  struct Case {
    const char* id;
    int closing, twoC, dir;
    int check2CInSet;
  };
  const Case cases[] = {{"gb50026-4-1", 6, 9, 6, 1},
                        {"gb50026-4-2", 8, 13, 9, 1},
                        {"gb50026-1-2", 12, 18, 12, 1},
                        {"gb50026-1-6", 18, 255, 24, 0},
                        {"gb50026-4-edm", 8, 13, 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const TolerancePreset* p = FindPreset(BuiltInPresets(), c.id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->values.limits.maxClosing, c.closing);
    EXPECT_EQ(p->values.limits.max2CInSet, c.twoC);
    EXPECT_EQ(p->values.limits.maxDirBetweenSets, c.dir);
    EXPECT_EQ(p->values.limits.check2CInSet, c.check2CInSet);
    EXPECT_EQ(p->values.extra.steepSightDeg, 3);
    EXPECT_EQ(p->values.extra.maxFaceDistDiff, 0);
    const LimitClause* steep = p->ClauseOf(Field("steepSightDeg"));
    ASSERT_NE(steep, nullptr);
    EXPECT_TRUE(steep->confirmed);
  }
  const TolerancePreset* edm = FindPreset(BuiltInPresets(), "gb50026-4-edm");
  EXPECT_EQ(edm->values.limits.zenSets, 3);
  EXPECT_EQ(edm->values.limits.maxIndexInSet, 7);
  EXPECT_EQ(edm->values.limits.maxVertBetweenSets, 7);
  EXPECT_EQ(edm->values.limits.maxDistBetweenSets, 7);
}

TEST(Presets, TheGradeRowsAndEditedValuesAreCustom) {
  const auto& presets = BuiltInPresets();
  for (int grade = 0; grade < 3; ++grade) {
    const PresetLimits row{ApplyGradeDefaults({}, grade), {}};
    EXPECT_EQ(PresetNameOf(presets, row), kCustomPresetName);
  }
  PresetLimits edited = FindPreset(presets, "tb10601-cp3-1")->values;
  edited.extra.maxFaceDistDiff = 2;
  EXPECT_EQ(MatchingPreset(presets, edited), nullptr);
  EXPECT_EQ(PresetNameOf(presets, edited), "自定义");
}

TEST(Presets, FoundByIdOrName) {
  const auto& presets = BuiltInPresets();
  EXPECT_EQ(FindPreset(presets, "tb10601-cp3-1"), FindPreset(presets, "TB 10601 CPⅢ 1″级仪器"));
  EXPECT_EQ(FindPreset(presets, "no such"), nullptr);
}

TEST(Presets, FieldsByNameAndPosition) {
  PresetLimits v;
  for (int i = 0; i < kPresetFieldCount; ++i) {
    SetPresetField(v, i, static_cast<std::uint8_t>(i + 1));
  }
  EXPECT_EQ(v.limits.dirSets, 1);
  EXPECT_EQ(v.limits.gradeIndex, 16);
  EXPECT_EQ(v.extra.maxFaceDistDiff, 17);
  EXPECT_EQ(v.extra.steepSightDeg, 18);
  EXPECT_EQ(PresetFieldIndex("steepSightDeg"), 17);
  EXPECT_EQ(PresetFieldIndex("closeAbove"), LimitFieldIndex("closeAbove"));
  EXPECT_FALSE(PresetFieldIndex("nonsense"));
}

// ----------------------------------------------------------------- user file

TEST(UserPresets, SavedReplacedRemovedAndReadBack) {
  TempDir dir;
  const std::string path = dir.File("sub/TOLPRESETS.TXT");  // the folder is made
  PresetLimits a = FindPreset(BuiltInPresets(), "tb10601-cp3-1")->values;
  a.limits.maxClosing = 5;
  PresetLimits b;
  b.extra.steepSightDeg = 4;
  EXPECT_EQ(SaveUserPreset(path, "公司 CPⅢ", a), "");
  EXPECT_EQ(SaveUserPreset(path, "隧道", b), "");
  a.limits.maxClosing = 7;
  EXPECT_EQ(SaveUserPreset(path, "公司 CPⅢ", a), "");  // replaced, not added
  UserPresets read = ReadUserPresets(path);
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.presets.size(), 2u);
  EXPECT_EQ(read.presets[0].name, "公司 CPⅢ");
  EXPECT_EQ(read.presets[0].values, a);
  EXPECT_FALSE(read.presets[0].builtIn);
  EXPECT_TRUE(read.presets[0].clauses.empty());
  EXPECT_EQ(read.presets[1].values, b);
  const auto all = AllPresets(read.presets);
  EXPECT_EQ(PresetNameOf(all, a), "公司 CPⅢ");
  EXPECT_EQ(FindPreset(all, "隧道")->RequiredSets(), 1);

  EXPECT_EQ(RemoveUserPreset(path, "隧道"), "");
  EXPECT_EQ(RemoveUserPreset(path, "隧道"), "");
  read = ReadUserPresets(path);
  ASSERT_EQ(read.presets.size(), 1u);
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST(UserPresets, MissingFileIsNoPresetsAndNoError) {
  TempDir dir;
  const UserPresets read = ReadUserPresets(dir.File("TOLPRESETS.TXT"));
  EXPECT_TRUE(read.ok());
  EXPECT_TRUE(read.presets.empty());
}

TEST(UserPresets, FieldsNotGivenKeepTheDefaults) {
  const UserPresets read = ParseUserPresets({"\xEF\xBB\xBF# mine", "[A]", "maxClosing = 5", "", "[B]"}, "F");
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.presets.size(), 2u);
  PresetLimits expected;
  expected.limits.maxClosing = 5;
  EXPECT_EQ(read.presets[0].values, expected);
  EXPECT_EQ(read.presets[1].values, PresetLimits{});
}

TEST(UserPresets, BadLinesAreReportedWithFileAndLine) {
  struct Case {
    StringList lines;
    std::string error;
  };
  const Case cases[] = {
      {{"maxClosing=5"}, "F:1: a value before the first \"[name]\" line"},
      {{"[A]", "maxClosing=256"}, "F:2: maxClosing: \"256\" is not a whole number from 0 to 255"},
      {{"[A]", "maxClosing=-1"}, "F:2: maxClosing: \"-1\" is not a whole number from 0 to 255"},
      {{"[A]", "maxClosing="}, "F:2: maxClosing: \"\" is not a whole number from 0 to 255"},
      {{"[A]", "", "maxClosng=5"}, "F:3: unknown field \"maxClosng\""},
      {{"[A]", "maxClosing=5", "maxClosing=6"}, "F:3: the field \"maxClosing\" is given twice"},
      {{"[A]", "[A]"}, "F:2: the preset \"A\" is given twice"},
      {{"[A"}, "F:1: a preset line must be \"[name]\", not \"[A\""},
      {{"[]"}, "F:1: a preset needs a name"},
      {{"[A]", "maxClosing 5"}, "F:2: expected \"[name]\" or \"field=value\", not \"maxClosing 5\""},
      {{"[tb10601-cp3-1]"}, "F:1: \"tb10601-cp3-1\" is the name of a built-in preset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const UserPresets read = ParseUserPresets(c.lines, "F");
    EXPECT_EQ(read.error, c.error);
    EXPECT_TRUE(read.presets.empty());
  }
}

TEST(UserPresets, AFileThatCannotBeReadIsNotOverwritten) {
  TempDir dir;
  const std::string path = dir.File("TOLPRESETS.TXT");
  ASSERT_EQ(WriteLinesAtomic(path, {"[A]", "maxClosing=x"}), "");
  const std::string error = SaveUserPreset(path, "B", PresetLimits{});
  EXPECT_EQ(error, path + ":2: maxClosing: \"x\" is not a whole number from 0 to 255");
  EXPECT_EQ(LoadListIfExists(path), (StringList{"[A]", "maxClosing=x"}));
}

TEST(UserPresets, NamesThatCannotBeStoredAreRefused) {
  TempDir dir;
  const std::string path = dir.File("TOLPRESETS.TXT");
  for (const std::string& name : {std::string(""), std::string(" A"), std::string("A]"), std::string("a\nb"),
                                  std::string("GB 50026 四等及以上 1″级仪器")}) {
    SCOPED_TRACE(name);
    EXPECT_NE(SaveUserPreset(path, name, PresetLimits{}), "");
  }
  EXPECT_FALSE(fs::exists(path));
}

#ifndef _WIN32  // POSIX paths; the settings folder's Windows form is tested in foundation
TEST(UserPresets, LiveInTheSettingsFolder) {
  const char* old = std::getenv("QZV_CONFIG_DIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("QZV_CONFIG_DIR", "/tmp/qzv-presets-folder", 1);
  EXPECT_EQ(UserPresetsPath(), "/tmp/qzv-presets-folder/TOLPRESETS.TXT");
  if (old != nullptr) {
    ::setenv("QZV_CONFIG_DIR", saved.c_str(), 1);
  } else {
    ::unsetenv("QZV_CONFIG_DIR");
  }
}
#endif

}  // namespace
}  // namespace qzv
