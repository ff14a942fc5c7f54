#pragma once
// Numeric values of command-line options, read whole and within a range, so
// that a typing slip is an error naming the option instead of a 0 or an
// absurd value reaching the work.

#include <string>

namespace qzv::cli {

// A plain decimal number within [lo, hi] (no exponent, hexadecimal, inf or
// nan). Empty, or the error text naming the option and its range.
std::string ReadNumberOption(const std::string& option, const std::string& text, double lo, double hi,
                             double& value);
// The same, a whole number.
std::string ReadWholeNumberOption(const std::string& option, const std::string& text, int lo, int hi,
                                  int& value);

}  // namespace qzv::cli
