#pragma once
// Tolerant conversions between numbers and text, index sorting and the
// median screening of distance readings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

// The longest leading decimal number of the trimmed text; 0 when there is
// none or the text is longer than 255 characters. Never fails.
double StrToFloatX(std::string_view text, bool leadingOnly = false);
// The whole trimmed text as a finite decimal number ("-12.5", "3e2"), or
// nothing: no "inf", "nan", hexadecimal, empty text or trailing characters.
std::optional<double> ParseFiniteNumber(std::string_view text);
// The leading run of decimal digits as an integer; 0 without one.
std::int32_t StrToIntX(std::string_view text);
// width ≠ 0: fixed notation with `decimals` decimals, never padded.
// width = 0: the shortest fixed text (at most 15 decimals) that reads back
// to the same value.
std::string FormatNum(int width, int decimals, double x);

// Clamps i into [min(b1,b2), max(b1,b2)] and steps it by ±1, wrapping.
std::int32_t CycleIndex(std::int32_t i, std::int32_t bound1, std::int32_t bound2, bool forward);

oneArrayInt SortIndex(bool ascending, const onearray& values);
oneArrayInt SortIndexDescending(const onearray& values);

// Indexes (decimal text, ascending) of the values farther than |tolerance|/2
// from their median; empty for fewer than two values or a small spread.
StringList OutliersFromMedian(double tolerance, const onearray& values);

}  // namespace qzv
