// The transformation estimate on an arbitrary input text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/text.h"
#include "network/transform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qzv::T2DCnvtParam fit;
  fit.lines = qzv::SplitText(text, "\n");
  fit.LoadData();
  fit.Run();
  fit.FlaggedObservationTexts(true);
  fit.MakeConverter().Transform({1, 2});
  return 0;
}
