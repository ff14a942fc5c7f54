#pragma once
// Reading and writing the fields of station files: strict numbers (a field
// that is not a number is reported, never read as 0) and texts made safe for
// a comma-separated line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/types.h"

namespace qzv {

// Fixed notation with the given number of decimals. A value that is not a
// finite number (a failed reading) is written as 0 so that the file stays
// readable.
std::string Fixed(int decimals, double x);
// The d.ms text of dms with the given number of decimals, likewise; a value
// that rounds to 360° is written as 0.
std::string FixedDms(int decimals, double dms);

// Empty (after trimming) reads as 0; anything else must be a whole finite
// decimal number.
std::optional<double> ParseRealField(std::string_view field);
// A real that also fits a 32-bit real.
std::optional<float> ParseFloatField(std::string_view field);
// Empty reads as 0; else a whole decimal integer within [min, max].
std::optional<std::int64_t> ParseIntField(std::string_view field, std::int64_t min, std::int64_t max);

// text with "," replaced by ";" and line breaks by blanks, so that it stays
// one field of one line; with noColon also ":" by ";" (point names).
std::string FieldText(std::string_view text, bool noColon = false);

// text with line breaks replaced by blanks, so that it stays on one line.
std::string OneLine(std::string_view text);

// A line without a trailing carriage return (files written with CR LF and
// read by a reader that splits at LF only).
std::string_view LineText(std::string_view line);
// Line i of a file's lines, without a trailing carriage return and, for the
// first line, without a UTF-8 byte order mark.
std::string_view FileLine(const StringList& lines, std::size_t i);
// Whether the line's first character is c.
inline bool BeginsWith(std::string_view line, char c) {
  return !line.empty() && line.front() == c;
}

// Header and prism texts are held to at most this many bytes.
inline constexpr std::size_t kShortTextBytes = 255;

}  // namespace qzv
