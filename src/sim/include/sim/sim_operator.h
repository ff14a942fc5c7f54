#pragma once
// The operator standing at a simulated instrument: turns the telescope by
// hand onto a target of the scene when the program asks for aiming, and
// reads off where the targets are (the learned positions a first station
// would get by aiming at each of them). Any program that runs the
// simulator (the command line, the window, tests) answers its aim prompts
// with it.

#include <string>
#include <vector>

#include "sim/sim_instrument.h"

namespace qzv::sim {

// A target's position on the circles, face left, from the axis point.
struct TargetReading {
  std::string name;
  double hz = 0;     // rad
  double v = 0;      // rad, zenith angle
  double slope = 0;  // m
};

class SimulatedOperator {
 public:
  explicit SimulatedOperator(SimInstrument& instrument) : instrument_(instrument) {}

  // Turns the telescope onto the named prism in the face asked for. The
  // instrument must be idle (the program waits for the operator). False for
  // a name the scene does not hold.
  bool Aim(const std::string& target, bool faceLeft);

  // Every prism of the scene with its circle readings in the current
  // orientation, without the instrument's errors.
  std::vector<TargetReading> Targets() const;

 private:
  SimInstrument& instrument_;
};

}  // namespace qzv::sim
