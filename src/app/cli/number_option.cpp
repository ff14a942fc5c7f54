#include "cli/number_option.h"

#include <cmath>
#include <cstdio>

#include "instrument/strict_number.h"

namespace qzv::cli {

namespace {

std::string Shortest(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

std::string RangeError(const std::string& option, const std::string& kind, double lo, double hi,
                       const std::string& text) {
  return option + " takes " + kind + " from " + Shortest(lo) + " to " + Shortest(hi) + ", not \"" + text +
         "\"";
}

}  // namespace

std::string ReadNumberOption(const std::string& option, const std::string& text, double lo, double hi,
                             double& value) {
  double v = 0;
  if (!ReadWholeNumber(text, v) || v < lo || v > hi) {
    return RangeError(option, "a number", lo, hi, text);
  }
  value = v;
  return {};
}

std::string ReadWholeNumberOption(const std::string& option, const std::string& text, int lo, int hi,
                                  int& value) {
  double v = 0;
  if (!ReadWholeNumber(text, v) || v != std::floor(v) || v < lo || v > hi) {
    return RangeError(option, "a whole number", lo, hi, text);
  }
  value = static_cast<int>(v);
  return {};
}

}  // namespace qzv::cli
