#pragma once
// What a surveyor reads from a plane network adjustment: adjusted points
// with standard errors and error ellipses, residuals of every observation,
// and the global figures.
#include <string>
#include <vector>

#include "network/plane_net.h"

namespace qzv {

struct TpointResult {
  std::string name;
  bool known = false;
  double x = 0, y = 0;        // m
  double mx = 0, my = 0;      // standard errors, mm (0 for known points)
  double mp = 0;              // point error sqrt(mx² + my²), mm
  double ellipseA = 0;        // semi-major axis, mm
  double ellipseB = 0;        // semi-minor axis, mm
  double ellipseBearing = 0;  // bearing of the major axis, rad in [0, π)
};

struct TobservationResult {
  int kind = 0;         // 1 direction, 2 distance, 11 azimuth
  std::string line;     // "FROM-TO"
  double value = 0;     // d.ms for angles, m for distances
  double residual = 0;  // ″ or mm
  double standardised = 0;
  bool flagged = false;
};

struct TnetworkResult {
  int status = 0;
  int n = 0, t = 0, s = 0, r = 0;
  int iterations = 0;
  double sigma0 = 0, sigma0Post = 0;
  double sigmaLow = 0, sigmaHigh = 0;
  bool accepted = false;  // sigma0Post inside [sigmaLow, sigmaHigh]
  std::string unitLabel;
  double distWeightRatio = 1;
  StringList report;
  std::vector<TpointResult> points;              // unknown points first, then known points
  std::vector<TobservationResult> observations;  // directions, distances, azimuths
};

// Collects the results of the last Adjust (points and residuals only when
// it succeeded).
TnetworkResult CollectResults(const TplaneNetAdjust& net);

// The readable Chinese report of a result.
StringList FormatNetworkReport(const TnetworkResult& result);

}  // namespace qzv
