// Chi-square quantiles for the global test of the unit-weight error.
#include <array>
#include <cmath>

#include "network/adjust_cal.h"

namespace qzv {

namespace {

// 2.5 % and 97.5 % quantiles for 1 … 45 degrees of freedom, three decimals.
constexpr std::array<double, 45> kLower = {
    0.001,  0.051,  0.216,  0.484,  0.831,  1.237,  1.690,  2.180,  2.700,  3.247,  3.816,  4.404,
    5.009,  5.629,  6.262,  6.908,  7.564,  8.231,  8.907,  9.591,  10.283, 10.982, 11.689, 12.401,
    13.120, 13.844, 14.573, 15.308, 16.047, 16.791, 17.539, 18.291, 19.047, 19.806, 20.569, 21.336,
    22.106, 22.878, 23.654, 24.433, 25.215, 25.999, 26.785, 27.575, 28.366};
constexpr std::array<double, 45> kUpper = {
    5.024,  7.378,  9.348,  11.143, 12.833, 14.449, 16.013, 17.535, 19.023, 20.483, 21.920, 23.337,
    24.736, 26.119, 27.488, 28.845, 30.191, 31.526, 32.852, 34.170, 35.479, 36.781, 38.076, 39.364,
    40.646, 41.923, 43.195, 44.461, 45.722, 46.979, 48.232, 49.480, 50.725, 51.966, 53.203, 54.437,
    55.668, 56.896, 58.120, 59.342, 60.561, 61.777, 62.990, 64.201, 65.410};

}  // namespace

double ChiSquareQuantile(bool upper, int r) {
  if (r <= 0) {
    return 0;
  }
  if (r <= static_cast<int>(kLower.size())) {
    return upper ? kUpper[static_cast<std::size_t>(r - 1)] : kLower[static_cast<std::size_t>(r - 1)];
  }
  const double z = upper ? 1.96 : -1.96;
  const double root = z + std::sqrt(2.0 * r - 1.0);
  return root * root / 2.0;
}

}  // namespace qzv
