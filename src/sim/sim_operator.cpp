#include "sim/sim_operator.h"

#include "foundation/angle.h"

namespace qzv::sim {

bool SimulatedOperator::Aim(const std::string& target, bool faceLeft) {
  const Prism* p = instrument_.FindPrism(target);
  if (p == nullptr) {
    return false;
  }
  instrument_.TurnByHand(p->azimuth, p->zenith, faceLeft);
  return true;
}

std::vector<TargetReading> SimulatedOperator::Targets() const {
  std::vector<TargetReading> targets;
  for (const Prism& p : instrument_.prisms()) {
    targets.push_back({p.name, NormalizeAngle(p.azimuth - instrument_.orientation()), p.zenith, p.slope});
  }
  return targets;
}

}  // namespace qzv::sim
