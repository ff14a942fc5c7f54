#pragma once
// The tolerance options shared by the commands that check or observe:
// --grade, --preset and --limit, and the presets they may name (built-in and
// the user's, from the settings folder).

#include <string>
#include <vector>

#include "station/presets.h"

namespace qzv::cli {

struct LimitOptions {
  std::string grade;                // empty: not given
  std::string preset;               // empty: not given
  std::vector<std::string> limits;  // NAME=VALUE, in the order given
};

struct ChosenLimits {
  PresetLimits values;
  std::string presetName;  // the preset chosen, empty without one
  std::string error;
};

// The built-in presets and the user's; error names a user file that could
// not be read (the built-in ones are still given).
std::vector<TolerancePreset> KnownPresets(std::string& error);

// The grade row (2 when neither --grade nor --preset is given) or the
// preset, then every --limit over it: a field of the 16 bytes,
// maxFaceDistDiff or steepSightDeg.
ChosenLimits ChooseLimits(const LimitOptions& options);

}  // namespace qzv::cli
