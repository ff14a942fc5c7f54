#pragma once
// The simulated world: where the instrument stands, its errors and grade,
// and the prisms it can see. Read from a small text format (see
// docs/simulator.md) or taken from the built-in demo.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types.h"

namespace qzv::sim {

struct SceneTarget {
  std::string name;
  // Prism centre: by coordinates (x north, y east, z height, metres; the
  // reflector height is added to z) or by polar values from the instrument.
  bool polar = false;
  coor_3 point;
  double reflectorHeight = 0;  // m
  double azimuth = 0;          // rad, polar only
  double zenith = 0;           // rad, polar only
  double slope = 0;            // m, polar only
  double prismConstant = 0;    // mm; the raw reading is short by this
  bool hidden = false;         // an obstacle blocks it
  double faceRightOffset = 0;  // mm added to distances read in face right
  // A neighbouring prism: placed beside target besideIndex, at its
  // distance, offset by these angles (rad).
  int besideIndex = -1;
  double offsetHz = 0;
  double offsetV = 0;
};

struct Scene {
  std::string model = "TS30";
  std::string serialNo = "24450";
  coor_3 station{1000, 2000, 50};  // x north, y east, z height (m)
  double instrumentHeight = 1.5;   // m
  double orientation = 0;          // rad: azimuth of the circle's zero
  double angleSigma = 1;           // arc seconds per reading
  double edmA = 1;                 // mm
  double edmB = 1.5;               // ppm
  double collimation = 6;          // arc seconds (2C = 2c)
  double indexError = 9;           // arc seconds
  double tilt = 0;                 // trunnion axis tilt, arc seconds
  double temperature = 20;         // °C
  double pressure = 1013.25;       // hPa
  // The air set in the instrument when it starts (°C, hPa); NaN: the true
  // air above.
  double setTemperature = std::numeric_limits<double>::quiet_NaN();
  double setPressure = std::numeric_limits<double>::quiet_NaN();
  // Coefficient of refraction: the earth's curvature lowers a target seen
  // at horizontal distance d by d²/2R, refraction lifts it by k·d²/2R.
  double refraction = 0.13;
  std::uint32_t seed = 1;
  std::string aimedAt;  // target the hand-aimed (non-motorised) telescope points at
  std::vector<SceneTarget> targets;
};

struct SceneResult {
  Scene scene;
  std::string error;  // "<source>:<line>: <what>" or empty
};

SceneResult ParseScene(std::string_view text, const std::string& source);
SceneResult LoadScene(const std::string& path);
// A station with six targets at varied distances and heights, one of them
// with a second prism close beside it.
const std::string& DemoSceneText();
Scene DemoScene();

}  // namespace qzv::sim
