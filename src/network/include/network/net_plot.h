#pragma once
// What a drawing of an adjusted plane network needs: the points with their
// error ellipses, each observed line once (flagged when an observation
// along it was flagged as a gross error), the extent, and the ellipse
// magnification that makes ellipses readable at the network's size.
#include <string>
#include <vector>

#include "network/net_results.h"

namespace qzv {

struct TplotPoint {
  std::string name;
  bool known = false;
  double x = 0, y = 0;        // m (x north, y east)
  double ellipseA = 0;        // mm
  double ellipseB = 0;        // mm
  double ellipseBearing = 0;  // rad from north towards east
};

struct TplotLine {
  int from = 0, to = 0;  // indices into points, from < to
  bool flagged = false;
};

struct TnetworkPlot {
  std::vector<TplotPoint> points;
  std::vector<TplotLine> lines;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;  // m; all 0 without points
  double largestEllipse = 0;                      // mm, the largest semi-major axis
};

// The drawing of a finished adjustment: directions and distances become
// lines between their two points (an observation whose "FROM-TO" does not
// name two points of the result is left out).
TnetworkPlot PlotOfResult(const TnetworkResult& result);

// The magnification of ellipses (a round number 1, 2, 5 × 10ⁿ) that makes
// the largest semi-major axis at most fraction of the larger side of the
// extent; 1 when there is nothing to scale.
double EllipseMagnification(const TnetworkPlot& plot, double fraction);

}  // namespace qzv
