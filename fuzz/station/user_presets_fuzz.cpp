// The user's tolerance presets file: whatever it holds, reading it never
// crashes, and presets that were read are written and read back unchanged.

#include <cstdlib>

#include "fuzz_lines.h"
#include "station/presets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qzv;
  const UserPresets read = ParseUserPresets(fuzz::SplitLines(fuzz::AsText(data, size)), "fuzz");
  if (!read.ok()) {
    if (!read.presets.empty() || read.error.rfind("fuzz:", 0) != 0) {
      std::abort();
    }
    return 0;
  }
  const UserPresets again = ParseUserPresets(UserPresetsLines(read.presets), "again");
  if (!again.ok() || again.presets.size() != read.presets.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < read.presets.size(); ++i) {
    if (again.presets[i].name != read.presets[i].name ||
        !(again.presets[i].values == read.presets[i].values)) {
      std::abort();
    }
  }
  return 0;
}
