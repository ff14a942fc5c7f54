#include "instrument/strict_number.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/text.h"

namespace qzv {

bool ReadWholeNumber(std::string_view text, double& value) {
  const std::string t = Trim(text);
  // Only digits, one sign in front and a decimal point: no exponents,
  // hexadecimal, infinities or NaN.
  if (t.empty() || t.find_first_not_of("+-.0123456789") != std::string::npos) {
    return false;
  }
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size() && std::isfinite(value);
}

bool ReadWholeInteger(std::string_view text, std::int32_t& value) {
  const std::string t = Trim(text);
  if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::atoi(t.c_str());
  return true;
}

}  // namespace qzv
