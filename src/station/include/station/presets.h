#pragma once
// Tolerance presets: the limits a standard sets for a kind of work, each
// limit with the clause it comes from, beside the three grade rows. The
// built-in presets are data here; a company's own presets (name and values)
// live in TOLPRESETS.TXT in the settings folder.
//
// The window's page "限差" lists AllPresets() in its combo "规范", shows
// PresetNameOf() for the values in its fields ("自定义" once a field was
// edited), ClauseOf() beside each field, and on choosing a preset asks
// before SetTask::SetCount(RequiredSets()) changes an existing task
// (SetCountChanges, observation/set_task.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"
#include "station/limits.h"

namespace qzv {

// Every value a preset sets: the 16 bytes and the limits beyond them.
struct PresetLimits {
  TsurveyLimits limits;
  ExtraLimits extra;
  friend bool operator==(const PresetLimits&, const PresetLimits&) = default;
};

// Fields by position: the 16 of TsurveyLimits in byte order, then
// "maxFaceDistDiff" and "steepSightDeg".
inline constexpr int kPresetFieldCount = kLimitFieldCount + 2;
extern const std::array<std::string_view, kPresetFieldCount> kPresetFieldNames;
std::uint8_t PresetField(const PresetLimits& values, int index);
void SetPresetField(PresetLimits& values, int index, std::uint8_t value);
std::optional<int> PresetFieldIndex(std::string_view name);

// Where one value of a preset comes from.
struct LimitClause {
  int field = 0;       // index as in kPresetFieldNames
  std::string clause;  // e.g. "GB 50026-2007 表3.3.8"
  // false: the value could not be checked against the standard's text and
  // is shown as unconfirmed.
  bool confirmed = false;
};

struct TolerancePreset {
  std::string id;        // ASCII, for the command line ("gb50026-4-1"); a user preset's name
  std::string name;      // shown in the combo
  std::string standard;  // the standard's number and title; empty for a user preset
  bool builtIn = false;
  PresetLimits values;
  // One entry per value the standard sets; a field without one is a setting
  // of the program (the grade row's or the default).
  std::vector<LimitClause> clauses;

  const LimitClause* ClauseOf(int field) const;
  // The number of direction sets the standard asks for (dirSets).
  int RequiredSets() const { return values.limits.dirSets; }
};

inline constexpr std::string_view kCustomPresetName = "自定义";

const std::vector<TolerancePreset>& BuiltInPresets();
// The built-in presets, then the user's.
std::vector<TolerancePreset> AllPresets(const std::vector<TolerancePreset>& user);
// By id or name (the first match); nullptr when none.
const TolerancePreset* FindPreset(const std::vector<TolerancePreset>& presets, std::string_view idOrName);
// The preset whose every value equals values; nullptr when none.
const TolerancePreset* MatchingPreset(const std::vector<TolerancePreset>& presets,
                                      const PresetLimits& values);
// The matching preset's name, or "自定义".
std::string PresetNameOf(const std::vector<TolerancePreset>& presets, const PresetLimits& values);

// ---- user presets: TOLPRESETS.TXT in the settings folder, UTF-8 ----
// "[name]" opens a preset; "field=value" lines follow (whole numbers 0–255,
// names as in kPresetFieldNames); "#" starts a comment line. A field not
// given keeps the value of a fresh PresetLimits (the grade 2 row, checks
// beyond the 16 bytes off).
inline constexpr std::string_view kUserPresetsFile = "TOLPRESETS.TXT";
std::string UserPresetsPath();  // in SettingsFolder()

struct UserPresets {
  std::vector<TolerancePreset> presets;
  std::string error;  // "<file>:<line>: <what>"; no preset is taken then
  bool ok() const { return error.empty(); }
};
// A missing file gives no presets and no error.
UserPresets ReadUserPresets(const std::string& path);
UserPresets ParseUserPresets(const StringList& lines, const std::string& source);
// Rejected names: empty, with "[", "]" or a line break, or a built-in
// preset's id or name. Empty text when acceptable, else why not.
std::string UserPresetNameProblem(std::string_view name);
// The file's lines for presets (names not checked).
StringList UserPresetsLines(const std::vector<TolerancePreset>& presets);
// Writes presets atomically (the settings folder is created when missing);
// empty text on success, else the message.
std::string WriteUserPresets(const std::string& path, const std::vector<TolerancePreset>& presets);
// Adds or replaces the user preset name in the file at path.
std::string SaveUserPreset(const std::string& path, const std::string& name, const PresetLimits& values);
// Removes it; nothing to do is no error.
std::string RemoveUserPreset(const std::string& path, const std::string& name);

}  // namespace qzv
