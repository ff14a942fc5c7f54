#include "track_network.h"

#include <cmath>
#include <cstdio>
#include <random>

#include "foundation/angle.h"
#include "foundation/number.h"

namespace qzv::bench {

namespace {

constexpr double kPairSpacing = 60.0;  // m between pairs along the line
constexpr double kHalfWidth = 3.6;     // m from the line to each point of a pair
constexpr int kKnownEvery = 20;        // pairs between known pairs

double Centre(double chainage) {
  return 80.0 * std::sin(chainage / 2500.0);
}

std::string Name(char prefix, int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%05d", prefix, number);
  return buffer;
}

}  // namespace

TtrackNetwork MakeTrackNetwork(int pointCount, unsigned seed, double dirNoise, double distNoise) {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  TtrackNetwork net;
  const int pairs = pointCount / 2;
  for (int i = 0; i < pairs; ++i) {
    const double s = kPairSpacing * i;
    const double c = Centre(s);
    net.truth.push_back({Name('L', i), 100000.0 + s, 50000.0 + c - kHalfWidth});
    net.truth.push_back({Name('R', i), 100000.0 + s, 50000.0 + c + kHalfWidth});
  }
  net.text.push_back("1.0,1,1");
  for (int i = 0; i < pairs; ++i) {
    if (i % kKnownEvery == 0 || i == pairs - 1) {
      for (int k = 0; k < 2; ++k) {
        const TtrackPoint& p = net.truth[static_cast<std::size_t>(2 * i + k)];
        net.text.push_back(p.name + "," + FormatNum(12, 4, p.x) + "," + FormatNum(12, 4, p.y));
      }
    }
  }
  // Free stations every 120 m, halfway between two pairs.
  for (int k = 0; 2 * k + 1 < pairs; ++k) {
    const double s = kPairSpacing * (2 * k + 0.5);
    const TtrackPoint station{Name('F', k), 100000.0 + s,
                              50000.0 + Centre(s) + 0.4 * (uniform(random) - 0.5)};
    // 4 to 6 pairs around the station: 8 to 12 targets.
    const int reach = 4 + static_cast<int>(uniform(random) * 3);
    const int first = std::max(0, 2 * k + 1 - reach / 2 - (reach % 2));
    const int last = std::min(pairs - 1, 2 * k + reach / 2);
    net.text.push_back(station.name);
    const double orientation = uniform(random) * kTwoPi;
    for (int i = first; i <= last; ++i) {
      for (int side = 0; side < 2; ++side) {
        const TtrackPoint& t = net.truth[static_cast<std::size_t>(2 * i + side)];
        const double dx = t.x - station.x, dy = t.y - station.y;
        const double direction =
            NormalizeAngle(std::atan2(dy, dx) - orientation + dirNoise * gauss(random) / kSecondsPerRadian);
        const double distance = std::hypot(dx, dy) + distNoise * gauss(random) / 1000.0;
        net.text.push_back(t.name + ",L," + FormatDms(6, RadToDms(direction)));
        net.text.push_back(t.name + ",S," + FormatNum(12, 5, distance));
        net.observations += 2;
      }
    }
    net.truth.push_back(station);
    ++net.stations;
  }
  return net;
}

}  // namespace qzv::bench
