#include "strip_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "foundation/angle.h"
#include "foundation/number.h"

namespace qzv::bench {

namespace {

constexpr double kSpacing = 40.0;   // m between neighbouring points along the line
constexpr double kHalfWidth = 3.0;  // m from the line, alternating sides
constexpr int kReach = 2;           // neighbours observed on each side

std::string Name(int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "P%05d", number);
  return buffer;
}

bool IsKnown(int i, int count, int extraKnownEvery) {
  if (i < 2) {
    return true;
  }
  if (extraKnownEvery <= 0) {
    return false;
  }
  return i % extraKnownEvery < 2 || i >= count - 2;
}

}  // namespace

TtrackNetwork MakeStripNetwork(int pointCount, unsigned seed, int extraKnownEvery, double dirNoise,
                               double distNoise) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  TtrackNetwork net;
  for (int i = 0; i < pointCount; ++i) {
    const double s = kSpacing * i;
    const double side = i % 2 == 0 ? -kHalfWidth : kHalfWidth;
    net.truth.push_back({Name(i), 200000.0 + s, 30000.0 + 120.0 * std::sin(s / 3000.0) + side});
  }
  net.text.push_back("1.0,1,1");
  for (int i = 0; i < pointCount; ++i) {
    if (IsKnown(i, pointCount, extraKnownEvery)) {
      const TtrackPoint& p = net.truth[static_cast<std::size_t>(i)];
      net.text.push_back(p.name + "," + FormatNum(12, 4, p.x) + "," + FormatNum(12, 4, p.y));
    }
  }
  for (int i = 0; i < pointCount; ++i) {
    const TtrackPoint& station = net.truth[static_cast<std::size_t>(i)];
    net.text.push_back(station.name);
    const double orientation = uniform(random) * kTwoPi;
    for (int j = std::max(0, i - kReach); j <= std::min(pointCount - 1, i + kReach); ++j) {
      if (j == i) {
        continue;
      }
      const TtrackPoint& t = net.truth[static_cast<std::size_t>(j)];
      const double dx = t.x - station.x, dy = t.y - station.y;
      const double direction =
          NormalizeAngle(std::atan2(dy, dx) - orientation + dirNoise * gauss(random) / kSecondsPerRadian);
      const double distance = std::hypot(dx, dy) + distNoise * gauss(random) / 1000.0;
      net.text.push_back(t.name + ",L," + FormatDms(6, RadToDms(direction)));
      net.text.push_back(t.name + ",S," + FormatNum(12, 5, distance));
      net.observations += 2;
    }
    ++net.stations;
  }
  return net;
}

}  // namespace qzv::bench
