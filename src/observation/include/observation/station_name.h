#pragma once
// Station names become file and folder names (SURVEY\name, SVYBAK\day\k_name,
// name.B1 …), so only plain names are accepted where a name is entered.

#include <string>
#include <string_view>

namespace qzv {

// Longest accepted station name, in characters.
inline constexpr int kMaxStationNameLength = 64;

// The refusal message for a name that cannot be a station name, or the
// empty text for a plain one. Refused: an empty name, more than 64
// characters, a path separator or any of : * ? " < > |, "..", a control
// character, "," (the field separator of every file), and a name ending in
// "." or a blank (such a name does not survive as a file name on the field PC),
// text that is not UTF-8, and a first character that marks a line of a
// station file ("=", "+", "@").
std::string StationNameError(std::string_view name);
inline bool IsPlainStationName(std::string_view name) {
  return StationNameError(name).empty();
}

// The refusal message for a target name the station and task files cannot
// hold, or the empty text: an empty name, text that is not UTF-8, a control
// character, "," or ":" (separators), or a first character that marks a line
// of a station file ("*", "=", "+", "@"; results lines begin with the name).
std::string PointNameError(std::string_view name);

}  // namespace qzv
