// Texts describing observations for reports and messages.
#include <algorithm>

#include "foundation/number.h"
#include "foundation/text.h"
#include "network/adjust_cal.h"

namespace qzv {

std::string DataTypeName(int kind) {
  switch (kind) {
    case 1:
      return "方向值";
    case 2:
      return "平距";
    case 3:
      return "高差";
    case 4:
      return "斜距";
    case 5:
    case 10:
      return "天顶距";
    case 6:
      return "高程";
    case 7:
      return "X坐标";
    case 8:
      return "Y坐标";
    case 9:
      return "Z坐标";
    case 11:
      return "角度";
    default:
      return "未知数据";
  }
}

namespace {

bool IsAngleKind(int kind) {
  return kind == 1 || kind == 5 || kind == 10 || kind == 11;
}
bool IsLengthKind(int kind) {
  return kind == 2 || kind == 3 || kind == 4;
}

}  // namespace

std::string TadjustCal::InputDataText(int index, bool withValue) const {
  if (index < 0 || index >= static_cast<int>(inputs.size())) {
    return {};
  }
  const TinputData& d = inputs[static_cast<std::size_t>(index)];
  const int kind = d.kind;
  std::string value;
  if (withValue) {
    if (IsAngleKind(kind)) {
      value = Trim(FormatNum(12, 6, d.value)) + "(dms)";
    } else if (IsLengthKind(kind) || (kind >= 6 && kind <= 9)) {
      value = Trim(FormatNum(12, 4, d.value)) + "m";
    } else {
      value = FormatNum(0, 15, d.value);
    }
  }
  if (IsAngleKind(kind) || IsLengthKind(kind)) {
    return DataTypeName(kind) + "(" + d.name + ")" + value;
  }
  if (kind >= 6 && kind <= 9) {
    return d.name + "的" + DataTypeName(kind) + value;
  }
  return "未知类型数据" + d.name + value;
}

StringList TadjustCal::FlaggedObservationTexts(bool withValue) const {
  StringList texts;
  texts.reserve(flagged.size());
  for (int index : flagged) {
    texts.push_back(InputDataText(index, withValue));
  }
  return texts;
}

}  // namespace qzv
