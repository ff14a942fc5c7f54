#pragma once
// Seeded strip networks (a railway or tunnel traverse): points every 40 m
// alternating 3 m left and right of a gently curving line, each point a
// station observing its 4 nearest neighbours along the strip by direction
// and distance. Known points: the first pair, and with extraKnownEvery > 0
// also a pair every that many points and the last pair.
#include "track_network.h"

namespace qzv::bench {

TtrackNetwork MakeStripNetwork(int pointCount, unsigned seed, int extraKnownEvery = 0, double dirNoise = 0.7,
                               double distNoise = 0.5);

}  // namespace qzv::bench
