#include "network/robust.h"

#include <algorithm>
#include <cmath>

namespace qzv {

double DownWeightFactor(int kind, double w) {
  switch (kind) {
    case 1:
      return 1.0 / (w * w);
    case 3:
      return 1.0 / w;
    case 4:
      return w < 3.0 ? 1.0 / w : 1e-6;
    default:
      return w == 0 ? 1e-6 : std::exp(1.0 - w * w);
  }
}

double StandardisedResidual(double v, double qvv, double reference) {
  // Below this the observation has (numerically) no redundancy.
  constexpr double kNoRedundancy = 1e-10;
  if (!(qvv > kNoRedundancy) || !(reference > 0)) {
    return 0;
  }
  return std::fabs(v) / (std::sqrt(qvv) * reference);
}

bool RobustReweight(const onearray& residuals, const onearray& qvv, double reference, double critical,
                    int kind, oneArrayInt& flagged, onearray& variances) {
  bool changed = false;
  int worst = -1;
  double worstW = 0;
  const std::size_t count = std::min({residuals.size(), qvv.size(), variances.size()});
  for (std::size_t i = 0; i < count; ++i) {
    const double w = StandardisedResidual(residuals[i], qvv[i], reference);
    if (!(w >= critical)) {
      continue;
    }
    const int index = static_cast<int>(i);
    if (std::find(flagged.begin(), flagged.end(), index) != flagged.end()) {
      variances[i] /= DownWeightFactor(kind, w);
      changed = true;
    } else if (w > worstW) {
      worstW = w;
      worst = index;
    }
  }
  if (worst >= 0 && worstW >= critical) {
    flagged.push_back(worst);
    variances[static_cast<std::size_t>(worst)] /= DownWeightFactor(kind, worstW);
    changed = true;
  }
  return changed;
}

}  // namespace qzv
