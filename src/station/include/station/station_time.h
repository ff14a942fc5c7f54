#pragma once
// Date-times of station files: days since 1899-12-30 (the fraction is the
// time of day), written without regard to any locale.

#include <optional>
#include <string>
#include <string_view>

namespace qzv {

// Days of the given civil date and time (whole seconds).
double StationDateTime(int year, int month, int day, int hour, int minute, int second);
// "yyyy-MM-dd HH:mm:ss", rounded to the second.
std::string FormatStationDateTime(double days);
// "HH:mm:ss" of the time of day, rounded to the second.
std::string FormatStationTime(double days);
// Reads "yyyy-MM-dd HH:mm:ss" or "yyyy/M/d H:mm:ss" (seconds optional in
// both); nothing when the text is not such a date-time.
std::optional<double> ParseStationDateTime(std::string_view text);
// Reads "HH:mm:ss" or "H:mm[:ss]" as a fraction of a day.
std::optional<double> ParseStationTime(std::string_view text);

}  // namespace qzv
