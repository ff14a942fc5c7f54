#include "synthetic_network.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/angle.h"
#include "foundation/number.h"

namespace qzv::testing {

const TtruePoint& TsyntheticNetwork::Point(const std::string& name) const {
  for (const TtruePoint& p : points) {
    if (p.name == name) {
      return p;
    }
  }
  throw std::runtime_error("no point " + name);
}

TsyntheticNetwork Strip(int count, bool fromTheFarEnd) {
  TsyntheticNetwork truth;
  for (int i = 0; i < count; ++i) {
    truth.points.push_back({"P" + std::to_string(i), 40.0 * i, 3.0 * (i % 2 == 0 ? -1 : 1)});
  }
  truth.known = {"P0", "P1"};
  for (int n = 0; n < count; ++n) {
    const int i = fromTheFarEnd ? count - 1 - n : n;
    TsyntheticStation station{"P" + std::to_string(i), {}};
    for (int j = std::max(0, i - 2); j <= std::min(count - 1, i + 2); ++j) {
      if (j != i) {
        station.targets.push_back("P" + std::to_string(j));
      }
    }
    truth.stations.push_back(station);
  }
  return truth;
}

double TrueAzimuth(const TtruePoint& a, const TtruePoint& b) {
  return NormalizeAngle(std::atan2(b.y - a.y, b.x - a.x));
}

double TrueDistance(const TtruePoint& a, const TtruePoint& b) {
  return std::hypot(b.x - a.x, b.y - a.y);
}

StringList TsyntheticNetwork::Text() const {
  std::mt19937 random(seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  StringList lines;
  lines.push_back(FormatNum(0, 15, dirSigma) + "," + FormatNum(0, 15, distA) + "," + FormatNum(0, 15, distB));
  for (const std::string& name : known) {
    const TtruePoint& p = Point(name);
    lines.push_back(name + "," + FormatNum(12, 6, p.x) + "," + FormatNum(12, 6, p.y));
  }
  int index = 0;
  for (const TsyntheticStation& st : stations) {
    const TtruePoint& s = Point(st.name);
    lines.push_back(st.name);
    const double orientation = 0.37 + 0.91 * index++;
    for (const std::string& target : st.targets) {
      const TtruePoint& t = Point(target);
      if (st.directions) {
        const double noise = dirNoise * gauss(random) / kSecondsPerRadian;
        const double direction = NormalizeAngle(TrueAzimuth(s, t) - orientation + noise);
        lines.push_back(target + ",L," + FormatDms(8, RadToDms(direction)));
      }
      if (st.distances) {
        const double d = TrueDistance(s, t) + distNoise * gauss(random) / 1000.0;
        lines.push_back(target + ",S," + FormatNum(12, 6, d));
      }
    }
  }
  lines.insert(lines.end(), extraLines.begin(), extraLines.end());
  return lines;
}

}  // namespace qzv::testing
