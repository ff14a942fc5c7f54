#pragma once
// Strict reading of numeric fields of the network and transformation texts.
#include <cstdlib>
#include <string>

#include "foundation/text.h"

namespace qzv {

// A plain decimal number, possibly with sign and exponent, and nothing else.
inline bool IsNumberText(const std::string& text) {
  const std::string t = Trim(text);
  if (t.empty()) {
    return false;
  }
  char* end = nullptr;
  std::strtod(t.c_str(), &end);
  return end != nullptr && *end == '\0';
}

}  // namespace qzv
