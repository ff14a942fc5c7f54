#include "foundation/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "foundation/text.h"

namespace qzv {
namespace {

constexpr std::size_t kMaxNumberText = 255;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && IsDigit(s[i])) {
    ++i;
  }
  return i;
}

// Length of the longest leading decimal number of s (sign, digits, '.',
// digits, exponent); 0 when s does not begin with one.
std::size_t LeadingNumberLength(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  const std::size_t intStart = i;
  i = SkipDigits(s, i);
  bool anyDigit = i > intStart;
  if (i < s.size() && s[i] == '.') {
    const std::size_t fracStart = i + 1;
    const std::size_t fracEnd = SkipDigits(s, fracStart);
    if (anyDigit || fracEnd > fracStart) {
      anyDigit = true;
      i = fracEnd;
    }
  }
  if (!anyDigit) {
    return 0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
      ++j;
    }
    const std::size_t expEnd = SkipDigits(s, j);
    if (expEnd > j) {
      i = expEnd;
    }
  }
  return i;
}

// Fixed notation without locale; "-0…" written as "0…".
std::string ToFixed(double x, int decimals) {
  char buf[512];
  std::to_chars_result r{};
  if (decimals < 0) {
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  }
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) {
    s.erase(0, 1);
  }
  return s;
}

std::string StripFraction(std::string s) {
  if (s.find('.') == std::string::npos) {
    return s;
  }
  while (!s.empty() && s.back() == '0') {
    s.pop_back();
  }
  if (!s.empty() && s.back() == '.') {
    s.pop_back();
  }
  if (s == "-0") {
    s = "0";
  }
  return s;
}

// Strict weak order that puts NaN after every number.
bool LessNanLast(double a, double b) {
  if (std::isnan(a)) {
    return false;
  }
  return std::isnan(b) || a < b;
}

}  // namespace

std::optional<double> ParseFiniteNumber(std::string_view text) {
  const std::string trimmed = Trim(text);
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') {
    digits.remove_prefix(1);
  }
  // from_chars also takes "inf" and "nan": the text must start like a number.
  const char first = digits.empty() ? '\0' : digits.front();
  if (!(first == '-' || first == '.' || IsDigit(first))) {
    return std::nullopt;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

double StrToFloatX(std::string_view text, bool leadingOnly) {
  std::string s = Trim(text);
  if (leadingOnly) {
    const std::size_t end = s.find_first_not_of("-.0123456789");
    if (end != std::string::npos) {
      s.resize(end);
    }
  }
  if (s.empty() || s.size() > kMaxNumberText) {
    return 0;
  }
  const std::size_t len = LeadingNumberLength(s);
  if (len == 0) {
    return 0;
  }
  std::size_t start = 0;
  bool negative = false;
  if (s[0] == '+' || s[0] == '-') {
    negative = s[0] == '-';
    start = 1;
  }
  double value = 0;
  const auto r = std::from_chars(s.data() + start, s.data() + len, value, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(value)) {
    return 0;  // out of range reads as unreadable
  }
  return negative ? -value : value;
}

std::int32_t StrToIntX(std::string_view text) {
  const std::size_t end = SkipDigits(text, 0);
  std::int32_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + end, value);
  return r.ec == std::errc() ? value : 0;
}

std::string FormatNum(int width, int decimals, double x) {
  if (width != 0) {
    return ToFixed(x, std::clamp(decimals, 0, 30));
  }
  constexpr int kMaxDecimals = 15;
  std::string s = ToFixed(x, -1);  // shortest text that reads back exactly
  const std::size_t dot = s.find('.');
  if (dot != std::string::npos && s.size() - dot - 1 > kMaxDecimals) {
    s = ToFixed(x, kMaxDecimals);
  }
  return StripFraction(std::move(s));
}

std::int32_t CycleIndex(std::int32_t i, std::int32_t bound1, std::int32_t bound2, bool forward) {
  const std::int32_t lo = std::min(bound1, bound2);
  const std::int32_t hi = std::max(bound1, bound2);
  i = std::clamp(i, lo, hi);
  if (forward) {
    return i == hi ? lo : i + 1;
  }
  return i == lo ? hi : i - 1;
}

oneArrayInt SortIndex(bool ascending, const onearray& values) {
  oneArrayInt index(values.size());
  std::iota(index.begin(), index.end(), 0);
  std::stable_sort(index.begin(), index.end(), [&](std::int32_t a, std::int32_t b) {
    return ascending ? LessNanLast(values[a], values[b]) : LessNanLast(-values[a], -values[b]);
  });
  return index;
}

oneArrayInt SortIndexDescending(const onearray& values) {
  return SortIndex(false, values);
}

StringList OutliersFromMedian(double tolerance, const onearray& values) {
  StringList result;
  const std::size_t n = values.size();
  if (n < 2) {
    return result;
  }
  onearray sorted = values;
  std::sort(sorted.begin(), sorted.end(), LessNanLast);
  const double limit = std::fabs(tolerance);
  if (!(sorted.back() - sorted.front() > limit)) {
    return result;
  }
  const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::fabs(values[i] - median) > limit / 2) {
      result.push_back(std::to_string(i));
    }
  }
  return result;
}

}  // namespace qzv
