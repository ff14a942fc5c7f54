// Arbitrary bytes through the text splitters and tolerant number readers.
// The first byte picks the separator, count and step; the rest is the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/angle.h"
#include "foundation/lists.h"
#include "foundation/number.h"
#include "foundation/text.h"

namespace {

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  static constexpr std::string_view kSeparators[] = {",", ";", "\t", "<>"};
  const std::string_view separator = kSeparators[control % 4];
  const int minCount = control % 7;

  // Fields joined again give back the text.
  const qzv::StringList fields = qzv::SplitText(text, separator, 0);
  Check(qzv::JoinList(fields, separator) == text);
  Check(static_cast<int>(qzv::SplitText(text, " ", minCount).size()) >= std::max(1, minCount));
  Check(static_cast<int>(qzv::SplitTextAuto(text, minCount).size()) >= std::max(1, minCount));
  const qzv::TtxtElmor elements(text, "");
  Check(elements.Item(elements.Count()).empty());

  const double value = qzv::StrToFloatX(text, (control & 8) != 0);
  Check(qzv::StrToIntX(text) >= 0);
  if (qzv::IsDmsText(text)) {
    Check(qzv::IsAngleValue(qzv::StrToFloatX(text)));
    const std::string written = qzv::FormatDms(control % 10, value);
    Check(!written.empty());
    qzv::DmsTextToRad(written);
  }
  qzv::FormatNum(0, 0, value);

  const std::string stepped = qzv::IncrementName(text, static_cast<int>(control) - 128);
  Check(!stepped.empty());

  const std::size_t limit = control % 16;
  const std::string cut = qzv::CutToBytes(text, limit);
  Check(cut.size() <= limit && text.substr(0, cut.size()) == cut);
  Check(qzv::DisplayWidth(text) >= 0);
  qzv::SubText(text, control % 5, static_cast<int>(control % 9) - 4);
  qzv::PadText(text, control % 12, ' ', 3 + (control & 1));
  return 0;
}
