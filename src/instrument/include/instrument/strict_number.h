#pragma once
// Strict reading of numbers typed by the operator or received in settings:
// the whole text (blanks around allowed) must be the number.

#include <cstdint>
#include <string_view>

namespace qzv {

// A plain decimal number ("12", "-0.5", "1e3" is refused); finite.
bool ReadWholeNumber(std::string_view text, double& value);
// Decimal digits only, at most 9 of them.
bool ReadWholeInteger(std::string_view text, std::int32_t& value);

}  // namespace qzv
