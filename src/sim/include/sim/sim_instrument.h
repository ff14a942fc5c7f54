#pragma once
// State and physics of a simulated total station: where the telescope
// points, what its circles read (with the instrument's systematic errors
// and random noise), how long its motions take, what its automatic target
// recognition and its distance meter find in the scene.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/types.h"
#include "sim/scene.h"

namespace qzv::sim {

// TPS1000: TCA2003; TPS1100: TCRA1102 (target recognition switched as on
// the TPS1000, the EDM modes of the TPS1200); TPS1200: TCA1201, TS15/30/50.
enum class Profile { Tps1000, Tps1100, Tps1200, Sokkia };

// What an instrument of a profile reports about itself.
struct ProfileInfo {
  int geocomVersion[3];    // COM_GetSWVersion (110): release, version, subversion
  int firmwareVersion[3];  // CSV_GetSWVersion (5034)
  double wavelength;       // m, carrier of the distance meter (TMC_GetAtmCorr)
  int startEdmMode;        // EDM mode after switch-on
};
ProfileInfo InfoOfProfile(Profile profile);

// Velocity correction (ppm) the distance meter applies for an atmosphere:
// the distance grows by ppm(set) − ppm(true) when the air set in the
// instrument differs from the true air.
double AtmospherePpm(double temperature, double pressure);

// The protocol family of a model name; nothing for an unknown model.
std::optional<Profile> ProfileOfModel(const std::string& model);

// Return codes the simulated instruments give.
inline constexpr std::uint16_t kRcOk = 0;
inline constexpr std::uint16_t kRcInvalidParameter = 2;
inline constexpr std::uint16_t kRcNotImplemented = 5;
inline constexpr std::uint16_t kRcAccuracyWarning = 1284;
inline constexpr std::uint16_t kRcAngleOnly = 1285;
inline constexpr std::uint16_t kRcUnknownRpc = 3081;
inline constexpr std::uint16_t kRcNoTarget = 8710;
inline constexpr std::uint16_t kRcMultipleTargets = 8711;

// A prism as seen from the instrument's axis point.
struct Prism {
  std::string name;
  double azimuth = 0;        // rad
  double zenith = 0;         // rad
  double slope = 0;          // m
  double prismConstant = 0;  // mm
  bool hidden = false;
  int aimings = 0;             // successful automatic aimings at it
  int vanishAfter = -1;        // disappears after this many aimings (-1: never)
  double faceRightOffset = 0;  // mm added to distances read in face right
  // Fine adjusting on this prism locks on prism strayTo instead, strays
  // more times (-1: every time).
  std::string strayTo;
  int strays = 0;
};

struct EdmMode {
  bool measures = false;   // mode 0 takes no distance
  double durationMs = 0;   // one measurement
  double offsetM = 0;      // systematic offset (reflector tape constant on prisms)
  bool guaranteed = true;  // false: continuous (tracking) modes answer 1284 with their values
};

struct Outcome {
  std::uint16_t rc = kRcOk;
  double durationMs = 0;  // instrument time spent
};

class SimInstrument {
 public:
  SimInstrument(const Scene& scene, Profile profile, std::string model);

  Profile profile() const { return profile_; }
  const std::string& model() const { return model_; }

  // Circle readings of the current pointing, noise included (rad).
  coor_2 ReadAngles();
  bool FaceLeft() const { return faceLeft_; }

  // Positions to the circle readings (hz, v); v beyond π means face right.
  Outcome PositionTo(double hz, double v);
  Outcome ChangeFace();
  Outcome FineAdjust(double hzRange, double vRange);
  // Positioning with target recognition: positions, then aims at the one
  // prism within the recognition's field of view around the line of sight.
  Outcome PositionToTarget(double hz, double v);
  Outcome Search(double hzArea, double vArea);
  // The circle reads hz in the current pointing from now on.
  void SetOrientation(double hz);
  // Azimuth of the horizontal circle's zero (rad).
  double orientation() const { return orientation_; }
  // The operator turns the telescope by hand: the line of sight goes
  // through (azimuth, zenith) in the face asked for; no instrument time.
  void TurnByHand(double azimuth, double zenith, bool faceLeft) { Point(azimuth, zenith, faceLeft); }

  // Distance meter: program 0/3 clears, others start a measurement.
  Outcome StartDistance(int program);
  // Waits up to waitMs for the distance under way; rc 0 (1284 in the fast
  // and tracking modes) with distance, or kRcAngleOnly without one.
  Outcome TakeDistance(double waitMs, double& distance);
  bool SetEdmMode(int mode);
  int edmMode() const { return edmMode_; }

  // Prism by name; nullptr when unknown.
  Prism* FindPrism(const std::string& name);
  std::vector<Prism>& prisms() { return prisms_; }
  const std::vector<Prism>& prisms() const { return prisms_; }

  // Instrument time (ms) the simulator has spent; the distance meter's
  // progress is measured on it.
  double clockMs = 0;

  // Settings the protocols read and write.
  coor_3 storedStation;  // x north, y east, z height
  double instrumentHeight = 0;
  double reflectorHeight = 0;
  bool atrOn = false;
  int fineAdjustMode = 0;
  double wavelength = 0.000000658;  // m (set from the profile)
  double pressure = 1013.25;        // hPa, as set in the instrument
  double dryTemperature = 20;       // °C
  double wetTemperature = 20;
  std::string serialNo;
  bool powerOn = true;
  double prismCorrection = 0;  // m, added to every distance (TMC_SetPrismCorr)

 private:
  coor_2 ExactReadings() const;
  void Point(double azimuth, double zenith, bool faceLeft);
  // Prisms (not hidden, not vanished) within the window around the line of
  // sight, nearest first.
  std::vector<Prism*> PrismsWithin(double hzRange, double vRange);
  void AimAt(Prism& p);
  double Gauss(double sigma);

  Scene scene_;
  Profile profile_;
  std::string model_;
  std::vector<Prism> prisms_;
  std::mt19937 rng_;
  double azimuth_ = 0;      // line of sight, rad
  double zenith_ = kLevel;  // rad
  bool faceLeft_ = true;
  double orientation_ = 0;  // azimuth of the circle's zero
  // Distance measurement under way or done for the current pointing.
  bool distancePending_ = false;
  double distanceReadyAt_ = 0;
  std::optional<double> distance_;
  int edmMode_ = 2;
  static constexpr double kLevel = 1.5707963267948966;
};

// Edm modes by profile.
EdmMode EdmModeInfo(Profile profile, int mode);

}  // namespace qzv::sim
