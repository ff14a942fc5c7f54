#pragma once
// Synthetic plane networks with known true coordinates, written as network
// text with exact or noisy observations.
#include <random>
#include <string>
#include <vector>

#include "foundation/types.h"

namespace qzv::testing {

struct TtruePoint {
  std::string name;
  double x = 0;  // m
  double y = 0;  // m
};

struct TsyntheticStation {
  std::string name;
  std::vector<std::string> targets;
  bool directions = true;
  bool distances = true;
};

struct TsyntheticNetwork {
  std::vector<TtruePoint> points;
  std::vector<std::string> known;
  std::vector<TsyntheticStation> stations;
  std::vector<std::string> extraLines;  // appended after the stations (A, B lines …)
  double dirSigma = 1.8;                // ″
  double distA = 2.0;                   // mm
  double distB = 2.0;                   // mm/km
  double dirNoise = 0;                  // ″, standard deviation of the added noise
  double distNoise = 0;                 // mm
  unsigned seed = 1;

  const TtruePoint& Point(const std::string& name) const;
  // The network text; directions start at an arbitrary orientation per
  // station.
  StringList Text() const;
};

// A strip of count points 40 m apart, 3 m left and right of a straight line
// in turn, each a station observing its two neighbours on each side by
// direction and distance; the first two points are known. The stations are
// listed from the known end, or from the far end.
TsyntheticNetwork Strip(int count, bool fromTheFarEnd = false);

double TrueAzimuth(const TtruePoint& a, const TtruePoint& b);
double TrueDistance(const TtruePoint& a, const TtruePoint& b);

}  // namespace qzv::testing
