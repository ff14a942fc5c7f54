#pragma once
// Observation modes: 0 manual entry ("手输"), 1 automatic fetch ("拉取": the
// operator aims, the instrument measures), 2 automatic measurement ("全自动":
// the instrument turns and aims with target recognition).

#include <cstdint>
#include <string>

namespace qzv {

class TTheodoliteServer;

inline constexpr std::uint8_t kModeManual = 0;
inline constexpr std::uint8_t kModeFetch = 1;
inline constexpr std::uint8_t kModeAutomatic = 2;

// The mode of the three radio buttons; target recognition follows it: on in
// automatic measurement, off otherwise (switched only when it differs).
void SelectMeasureMode(TTheodoliteServer& instrument, std::uint8_t mode);

// Whether the operator aims a pointing: always below automatic measurement,
// and for a target whose prism name is "=".
bool OperatorAims(std::uint8_t mode, const std::string& prismName);
// Whether the instrument's meteorological data are read after each set.
inline bool ReadsAtmosphereAfterSet(std::uint8_t mode) {
  return mode != kModeManual;
}
// Whether readings are compared with and written back to the learned
// position.
inline bool UsesLearnedPositions(std::uint8_t mode) {
  return mode == kModeAutomatic;
}
// Whether distance readings out of tolerance are measured again without a
// question.
inline bool RemeasuresSilently(std::uint8_t mode) {
  return mode == kModeAutomatic;
}

}  // namespace qzv
