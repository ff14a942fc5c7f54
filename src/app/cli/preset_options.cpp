#include "cli/preset_options.h"

#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv::cli {

std::vector<TolerancePreset> KnownPresets(std::string& error) {
  const UserPresets user = ReadUserPresets(UserPresetsPath());
  error = user.error;
  return AllPresets(user.presets);
}

ChosenLimits ChooseLimits(const LimitOptions& options) {
  ChosenLimits chosen;
  PresetLimits presetValues;
  if (!options.grade.empty() && !options.preset.empty()) {
    chosen.error = "give --grade or --preset, not both";
    return chosen;
  }
  if (!options.preset.empty()) {
    std::string userError;
    const std::vector<TolerancePreset> presets = KnownPresets(userError);
    const TolerancePreset* p = FindPreset(presets, options.preset);
    if (p == nullptr) {
      chosen.error = "no preset '" + options.preset + "' (qzvc presets lists them)";
      if (!userError.empty()) {
        chosen.error += "; " + userError;
      }
      return chosen;
    }
    chosen.values = p->values;
    chosen.presetName = p->name;
    presetValues = p->values;
  } else {
    const std::string grade = options.grade.empty() ? "2" : options.grade;
    const int index = GradeIndexOf(grade);
    if (index < 0) {
      chosen.error = "--grade must be 0.5, 1 or 2, not '" + grade + "'";
      return chosen;
    }
    chosen.values = {ApplyGradeDefaults(TsurveyLimits{}, index), {}};
  }
  for (const std::string& item : options.limits) {
    const std::size_t eq = item.find('=');
    const auto field = eq == std::string::npos ? std::nullopt : PresetFieldIndex(Trim(item.substr(0, eq)));
    if (!field) {
      chosen.error = "--limit wants NAME=VALUE with NAME one of the tolerance fields (" +
                     JoinList(StringList(kPresetFieldNames.begin(), kPresetFieldNames.end()), ", ") +
                     "), not '" + item + "'";
      return chosen;
    }
    const std::string value = Trim(item.substr(eq + 1));
    if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos ||
        StrToIntX(value) > 255) {
      chosen.error = "--limit " + item + ": the value must be a whole number from 0 to 255";
      return chosen;
    }
    SetPresetField(chosen.values, *field, static_cast<std::uint8_t>(StrToIntX(value)));
  }
  // A preset with a value changed is no longer that preset.
  if (!chosen.presetName.empty() && !(chosen.values == presetValues)) {
    chosen.presetName = kCustomPresetName;
  }
  return chosen;
}

}  // namespace qzv::cli
