#include "observation/modes.h"

#include "foundation/text.h"
#include "instrument/theodolite_server.h"
#include "observation/current_set.h"

namespace qzv {

void SelectMeasureMode(TTheodoliteServer& instrument, std::uint8_t mode) {
  instrument.measureMode = mode;
  const bool wanted = mode == kModeAutomatic;
  if (instrument.GetATR() != wanted) {
    instrument.SetATR(wanted);
  }
}

bool OperatorAims(std::uint8_t mode, const std::string& prismName) {
  return mode < kModeAutomatic || Trim(prismName) == kHandAimedPrism;
}

}  // namespace qzv
