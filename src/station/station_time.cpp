#include "station/station_time.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace qzv {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1899-12-30 (day 0 of the date-time) to 1970-01-01.
constexpr std::int64_t kEpochOffsetDays = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Whole seconds of days; days outside ±10 million (far beyond any real
// observation) and non-finite values count as 0.
std::int64_t TotalSeconds(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 1e7) {
    return 0;
  }
  return std::llround(days * static_cast<double>(kSecondsPerDay));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Reads text as 1 to maxDigits decimal digits into value.
bool ReadDigits(std::string_view text, std::size_t maxDigits, int& value) {
  if (text.empty() || text.size() > maxDigits) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// "H:mm[:ss]" as seconds of the day.
std::optional<int> ParseClock(std::string_view text) {
  const std::size_t c1 = text.find(':');
  if (c1 == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t c2 = text.find(':', c1 + 1);
  int h = 0;
  int m = 0;
  int s = 0;
  const std::string_view minutes =
      text.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
  if (!ReadDigits(text.substr(0, c1), 2, h) || !ReadDigits(minutes, 2, m) || minutes.size() != 2) {
    return std::nullopt;
  }
  if (c2 != std::string_view::npos) {
    const std::string_view seconds = text.substr(c2 + 1);
    if (!ReadDigits(seconds, 2, s) || seconds.size() != 2) {
      return std::nullopt;
    }
  }
  if (h > 23 || m > 59 || s > 59) {
    return std::nullopt;
  }
  return h * 3600 + m * 60 + s;
}

}  // namespace

double StationDateTime(int year, int month, int day, int hour, int minute, int second) {
  const std::int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochOffsetDays;
  return static_cast<double>(days) +
         (hour * 3600 + minute * 60 + second) / static_cast<double>(kSecondsPerDay);
}

std::string FormatStationDateTime(double days) {
  const std::int64_t total = TotalSeconds(days);
  const std::int64_t day = FloorDiv(total, kSecondsPerDay);
  const std::int64_t sec = total - day * kSecondsPerDay;
  const Civil c = CivilFromDays(day - kEpochOffsetDays);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:%02lld", static_cast<long long>(c.year),
                c.month, c.day, static_cast<long long>(sec / 3600), static_cast<long long>(sec / 60 % 60),
                static_cast<long long>(sec % 60));
  return buf;
}

std::string FormatStationTime(double days) {
  const std::int64_t total = TotalSeconds(days);
  const std::int64_t sec = total - FloorDiv(total, kSecondsPerDay) * kSecondsPerDay;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(sec / 3600),
                static_cast<long long>(sec / 60 % 60), static_cast<long long>(sec % 60));
  return buf;
}

std::optional<double> ParseStationDateTime(std::string_view text) {
  text = TrimBlanks(text);
  const std::size_t blank = text.find(' ');
  const std::string_view date = text.substr(0, blank);
  int seconds = 0;
  if (blank != std::string_view::npos) {
    const auto clock = ParseClock(TrimBlanks(text.substr(blank + 1)));
    if (!clock) {
      return std::nullopt;
    }
    seconds = *clock;
  }
  const char sep = date.find('-') != std::string_view::npos ? '-' : '/';
  const std::size_t s1 = date.find(sep);
  const std::size_t s2 = s1 == std::string_view::npos ? s1 : date.find(sep, s1 + 1);
  if (s2 == std::string_view::npos) {
    return std::nullopt;
  }
  int y = 0;
  int m = 0;
  int d = 0;
  if (!ReadDigits(date.substr(0, s1), 4, y) || !ReadDigits(date.substr(s1 + 1, s2 - s1 - 1), 2, m) ||
      !ReadDigits(date.substr(s2 + 1), 2, d)) {
    return std::nullopt;
  }
  if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
    return std::nullopt;
  }
  return StationDateTime(y, m, d, 0, 0, 0) + seconds / static_cast<double>(kSecondsPerDay);
}

std::optional<double> ParseStationTime(std::string_view text) {
  const auto clock = ParseClock(TrimBlanks(text));
  if (!clock) {
    return std::nullopt;
  }
  return *clock / static_cast<double>(kSecondsPerDay);
}

}  // namespace qzv
