#include "field_io.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"

namespace qzv {

std::string Fixed(int decimals, double x) {
  return FormatNum(12, decimals, std::isfinite(x) ? x : 0.0);
}

std::string FixedDms(int decimals, double dms) {
  const std::string text = FormatDms(decimals, std::isfinite(dms) ? dms : 0.0);
  // A direction a hair below 360° rounds up to the full circle; it is
  // written as 0 so that every angle in a file stays in [0°, 360°), which
  // the readers of network texts require.
  return text == FormatDms(decimals, 360.0) ? FormatDms(decimals, 0.0) : text;
}

std::optional<double> ParseRealField(std::string_view field) {
  std::string text = Trim(field);
  if (text.empty()) {
    return 0.0;
  }
  std::string_view digits = text;
  if (digits.front() == '+') {
    digits.remove_prefix(1);
  }
  // from_chars also takes "inf" and "nan"; a field must start like a number.
  const char first = digits.empty() ? '\0' : digits.front();
  if (!(first == '-' || first == '.' || (first >= '0' && first <= '9'))) {
    return std::nullopt;
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<float> ParseFloatField(std::string_view field) {
  const auto value = ParseRealField(field);
  if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(*value);
}

std::optional<std::int64_t> ParseIntField(std::string_view field, std::int64_t min, std::int64_t max) {
  std::string text = Trim(field);
  if (text.empty()) {
    return min <= 0 && max >= 0 ? std::optional<std::int64_t>(0) : std::nullopt;
  }
  std::string_view digits = text;
  if (digits.front() == '+') {
    digits.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

std::string FieldText(std::string_view text, bool noColon) {
  std::string out(text);
  for (char& c : out) {
    if (c == ',' || (noColon && c == ':')) {
      c = ';';
    } else if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return out;
}

std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return out;
}

std::string_view LineText(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

std::string_view FileLine(const StringList& lines, std::size_t i) {
  std::string_view line = LineText(lines[i]);
  if (i == 0 && line.starts_with("\xEF\xBB\xBF")) {
    line.remove_prefix(3);  // byte order mark of a file saved by an editor
  }
  return line;
}

}  // namespace qzv
