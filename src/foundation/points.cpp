#include "foundation/points.h"

#include "foundation/text.h"

namespace qzv {

int FindPoint(std::string_view name, const TGSIPoints& points) {
  const std::string key = ToUpperAscii(name);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (ToUpperAscii(points[i].name) == key) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CodeClass(int code) {
  const int tens = code / 10;
  const int units = code % 10;
  if (tens == 0) {
    return units == 0 ? 0 : 1;
  }
  return units == 0 ? 2 : 3;
}

int PointCodeClass(const TGSIPoint& p) {
  return CodeClass(p.code);
}

}  // namespace qzv
