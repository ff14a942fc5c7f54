#pragma once
// Seeded track-side control networks with known truth: pairs of points
// every 60 m beside a gently curving line, a free station every 120 m on
// the line observing the 8 to 12 nearest points by direction and distance,
// and a known pair about every 1.2 km.
#include <string>
#include <vector>

#include "foundation/types.h"

namespace qzv::bench {

struct TtrackPoint {
  std::string name;
  double x = 0;  // m
  double y = 0;  // m
};

struct TtrackNetwork {
  StringList text;  // the network text
  std::vector<TtrackPoint> truth;
  int stations = 0;
  int observations = 0;
};

// pointCount: number of track-side points (even); noise in arc seconds and mm.
TtrackNetwork MakeTrackNetwork(int pointCount, unsigned seed, double dirNoise = 0.7, double distNoise = 0.5);

}  // namespace qzv::bench
