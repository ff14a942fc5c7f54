#include "sim/sim_instrument.h"

#include <algorithm>
#include <cmath>

#include "foundation/angle.h"

namespace qzv::sim {

namespace {

constexpr double kTurnRate = 0.79;        // rad/s of both axes
constexpr double kEarthRadius = 6371000;  // m
constexpr double kSettleMs = 500;         // after every motion
constexpr double kFaceChangeMs = 5000;
constexpr double kBeamWidth = 60 / kSecondsPerRadian;  // prism must lie this close to the line of sight
constexpr double kAtrSigma = 0.5 / kSecondsPerRadian;  // aiming residual of the target recognition

double Arcsec(double seconds) {
  return seconds / kSecondsPerRadian;
}

// Field of view of the target recognition after a positioning in target
// mode (rad, each side of the line of sight).
constexpr double kAtrFieldOfView = 0.5 * kPi / 200;  // 0.5 gon

}  // namespace

double AtmospherePpm(double temperature, double pressure) {
  return 281.8 - 0.29035 * pressure / (1 + temperature / 273.15);
}

ProfileInfo InfoOfProfile(Profile profile) {
  switch (profile) {
    case Profile::Tps1000:
      return {{1, 0, 3}, {2, 20, 0}, 0.000000850, 1};
    case Profile::Tps1100:
      return {{1, 7, 0}, {2, 12, 0}, 0.000000780, 2};
    case Profile::Tps1200:
      return {{1, 50, 0}, {5, 20, 0}, 0.000000658, 2};
    case Profile::Sokkia:
      break;
  }
  return {{0, 0, 0}, {0, 0, 0}, 0.000000690, 1};
}

std::optional<Profile> ProfileOfModel(const std::string& model) {
  if (model == "TCA2003") {
    return Profile::Tps1000;
  }
  if (model == "TCRA1102") {
    return Profile::Tps1100;
  }
  if (model == "TCA1201" || model == "TS15" || model == "TS30" || model == "TS50") {
    return Profile::Tps1200;
  }
  if (model == "SET2C" || model == "SET1X") {
    return Profile::Sokkia;
  }
  return std::nullopt;
}

EdmMode EdmModeInfo(Profile profile, int mode) {
  if (profile == Profile::Tps1200 || profile == Profile::Tps1100) {
    switch (mode) {
      case 1:
        return {true, 1000, 0.0344};  // reflector tape
      case 2:
      case 6:
        return {true, 1000, 0};  // standard
      case 3:
      case 7:
      case 9:
        return {true, 500, 0, false};  // fast, tracking
      case 4:
      case 10:
      case 12:
        return {true, 2400, 0};  // long range, precise averaging
      case 5:
      case 8:
      case 11:
        return {true, 1500, 0};  // reflectorless
      default:
        return {};
    }
  }
  if (profile == Profile::Sokkia) {
    return {true, 1000, 0};  // fine measurement
  }
  // TPS1000: single and continuous measurements in standard, exact and
  // fast; every mode measures on a prism.
  switch (mode) {
    case 0:
      return {true, 1000, 0};  // single standard
    case 1:
      return {true, 2400, 0};  // single exact
    case 2:
      return {true, 500, 0};  // single fast
    case 3:
      return {true, 1000, 0, false};  // continuous standard
    case 4:
      return {true, 2400, 0, false};  // continuous exact
    case 5:
      return {true, 300, 0, false};  // continuous fast
    default:
      return {};
  }
}

SimInstrument::SimInstrument(const Scene& scene, Profile profile, std::string model)
    : scene_(scene), profile_(profile), model_(std::move(model)), rng_(scene.seed) {
  storedStation = scene.station;
  instrumentHeight = scene.instrumentHeight;
  orientation_ = scene.orientation;
  serialNo = scene.serialNo;
  pressure = std::isnan(scene.setPressure) ? scene.pressure : scene.setPressure;
  dryTemperature = std::isnan(scene.setTemperature) ? scene.temperature : scene.setTemperature;
  wetTemperature = dryTemperature;
  edmMode_ = InfoOfProfile(profile).startEdmMode;
  wavelength = InfoOfProfile(profile).wavelength;
  const coor_3 axis{scene.station.x, scene.station.y, scene.station.z + scene.instrumentHeight};
  for (const SceneTarget& t : scene.targets) {
    Prism p;
    p.name = t.name;
    p.prismConstant = t.prismConstant;
    p.hidden = t.hidden;
    p.faceRightOffset = t.faceRightOffset;
    if (t.besideIndex >= 0 && t.besideIndex < static_cast<int>(prisms_.size())) {
      const Prism& base = prisms_[t.besideIndex];
      p.azimuth = NormalizeAngle(base.azimuth + t.offsetHz);
      p.zenith = base.zenith + t.offsetV;
      p.slope = base.slope;
    } else if (t.polar) {
      p.azimuth = NormalizeAngle(t.azimuth);
      p.zenith = t.zenith;
      p.slope = t.slope;
    } else {
      const double dx = t.point.x - axis.x;
      const double dy = t.point.y - axis.y;
      const double dz = t.point.z + t.reflectorHeight - axis.z;
      const double hd = std::hypot(dx, dy);
      // Heights are above the curved level surface: the chord to the prism
      // drops by d²/2R below the horizon, the line of sight bends back by k
      // of that.
      const double drop = hd * hd / (2 * kEarthRadius);
      p.azimuth = NormalizeAngle(std::atan2(dy, dx));
      p.zenith = std::atan2(hd, dz - (1 - scene.refraction) * drop);
      p.slope = std::hypot(hd, dz - drop);
    }
    prisms_.push_back(p);
  }
  // The telescope starts on the aimed target (or the first one), face left.
  Prism* start = FindPrism(scene.aimedAt);
  if (start == nullptr && !prisms_.empty()) {
    start = &prisms_.front();
  }
  if (start != nullptr) {
    Point(start->azimuth, start->zenith, true);
  }
}

double SimInstrument::Gauss(double sigma) {
  if (sigma <= 0) {
    return 0;
  }
  std::normal_distribution<double> n(0, sigma);
  return n(rng_);
}

coor_2 SimInstrument::ExactReadings() const {
  const double c = Arcsec(scene_.collimation);
  const double i = Arcsec(scene_.indexError);
  const double t = Arcsec(scene_.tilt);
  const double s = std::max(std::abs(std::sin(zenith_)), 1e-3);
  const double axisTerms = c / s + t * std::cos(zenith_) / s;
  if (faceLeft_) {
    return {NormalizeAngle(azimuth_ - orientation_ + axisTerms), NormalizeAngle(zenith_ + i)};
  }
  return {NormalizeAngle(azimuth_ + kPi - orientation_ - axisTerms), NormalizeAngle(kTwoPi - zenith_ + i)};
}

coor_2 SimInstrument::ReadAngles() {
  const coor_2 exact = ExactReadings();
  const double sigma = Arcsec(scene_.angleSigma);
  return {NormalizeAngle(exact.x + Gauss(sigma)), NormalizeAngle(exact.y + Gauss(sigma))};
}

void SimInstrument::Point(double azimuth, double zenith, bool faceLeft) {
  azimuth_ = NormalizeAngle(azimuth);
  zenith_ = zenith;
  faceLeft_ = faceLeft;
  distancePending_ = false;
  distance_.reset();
}

Outcome SimInstrument::PositionTo(double hz, double v) {
  const double c = Arcsec(scene_.collimation);
  const double i = Arcsec(scene_.indexError);
  const double t = Arcsec(scene_.tilt);
  const bool left = NormalizeAngle(v) <= kPi;
  const double zenith = left ? NormalizeAngle(v) - i : kTwoPi - (NormalizeAngle(v) - i);
  const double s = std::max(std::abs(std::sin(zenith)), 1e-3);
  const double axisTerms = c / s + t * std::cos(zenith) / s;
  const double azimuth = left ? hz + orientation_ - axisTerms : hz - kPi + orientation_ + axisTerms;
  // Motion of the alidade and of the telescope, both axes together.
  const double alidadeFrom = faceLeft_ ? azimuth_ : azimuth_ + kPi;
  const double alidadeTo = left ? azimuth : azimuth + kPi;
  const double telescopeFrom = faceLeft_ ? zenith_ : kTwoPi - zenith_;
  const double telescopeTo = left ? zenith : kTwoPi - zenith;
  const double turn = std::max(std::abs(AngleDifference(alidadeTo, alidadeFrom)),
                               std::abs(AngleDifference(telescopeTo, telescopeFrom)));
  Point(azimuth, zenith, left);
  return {kRcOk, turn / kTurnRate * 1000 + kSettleMs};
}

Outcome SimInstrument::ChangeFace() {
  Point(azimuth_, zenith_, !faceLeft_);
  return {kRcOk, kFaceChangeMs};
}

std::vector<Prism*> SimInstrument::PrismsWithin(double hzRange, double vRange) {
  std::vector<std::pair<double, Prism*>> found;
  for (Prism& p : prisms_) {
    const bool gone = p.vanishAfter >= 0 && p.aimings >= p.vanishAfter;
    if (p.hidden || gone) {
      continue;
    }
    const double dHz = std::abs(AngleDifference(p.azimuth, azimuth_));
    const double dV = std::abs(p.zenith - zenith_);
    if (dHz <= hzRange && dV <= vRange) {
      found.emplace_back(std::hypot(dHz, dV), &p);
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Prism*> result;
  for (const auto& f : found) {
    result.push_back(f.second);
  }
  return result;
}

void SimInstrument::AimAt(Prism& p) {
  Point(p.azimuth + Gauss(kAtrSigma), p.zenith + Gauss(kAtrSigma), faceLeft_);
  ++p.aimings;
}

Outcome SimInstrument::FineAdjust(double hzRange, double vRange) {
  const std::vector<Prism*> found = PrismsWithin(hzRange, vRange);
  if (found.empty()) {
    return {kRcNoTarget, 5000};
  }
  if (found.size() > 1) {
    return {kRcMultipleTargets, 2000};
  }
  Prism* aimed = found.front();
  if (aimed->strays != 0) {
    if (Prism* other = FindPrism(aimed->strayTo)) {
      if (aimed->strays > 0) {
        --aimed->strays;
      }
      aimed = other;
    }
  }
  Prism& p = *aimed;
  const double off = std::max(std::abs(AngleDifference(p.azimuth, azimuth_)) / std::max(hzRange, 1e-9),
                              std::abs(p.zenith - zenith_) / std::max(vRange, 1e-9));
  AimAt(p);
  return {kRcOk, 1000 + 2000 * std::min(1.0, off)};
}

Outcome SimInstrument::PositionToTarget(double hz, double v) {
  Outcome o = PositionTo(hz, v);
  const Outcome aim = FineAdjust(kAtrFieldOfView, kAtrFieldOfView);
  o.rc = aim.rc;
  o.durationMs += aim.durationMs;
  return o;
}

Outcome SimInstrument::Search(double hzArea, double vArea) {
  const std::vector<Prism*> found = PrismsWithin(hzArea, vArea);
  if (found.empty()) {
    return {kRcNoTarget, 6000};
  }
  AimAt(*found.front());
  return {kRcOk, 3000};
}

void SimInstrument::SetOrientation(double hz) {
  const coor_2 exact = ExactReadings();
  orientation_ = NormalizeAngle(orientation_ + exact.x - hz);
}

Outcome SimInstrument::StartDistance(int program) {
  distance_.reset();
  distancePending_ = false;
  if (program == 0 || program == 3) {
    return {};
  }
  const EdmMode mode = EdmModeInfo(profile_, edmMode_);
  if (!mode.measures) {
    return {};
  }
  distancePending_ = true;
  distanceReadyAt_ = clockMs + mode.durationMs;
  const std::vector<Prism*> inBeam = PrismsWithin(kBeamWidth, kBeamWidth);
  if (!inBeam.empty()) {
    const Prism& p = *inBeam.front();
    const double sigma = (scene_.edmA + scene_.edmB * p.slope * 1e-3) / 1000;
    // The meter corrects with the air set in it; the light travelled in
    // the true air.
    const double atmosphere =
        (AtmospherePpm(dryTemperature, pressure) - AtmospherePpm(scene_.temperature, scene_.pressure)) * 1e-6;
    const double face = faceLeft_ ? 0.0 : p.faceRightOffset / 1000;
    distance_ = p.slope * (1 + atmosphere) - p.prismConstant / 1000 + prismCorrection + mode.offsetM + face +
                Gauss(sigma);
  }
  return {};
}

Outcome SimInstrument::TakeDistance(double waitMs, double& distance) {
  distance = 0;
  if (!distancePending_) {
    return {kRcAngleOnly, 0};
  }
  double spent = 0;
  if (clockMs < distanceReadyAt_) {
    const double left = distanceReadyAt_ - clockMs;
    if (left > waitMs) {
      return {kRcAngleOnly, std::max(waitMs, 0.0)};
    }
    spent = left;
  }
  if (!distance_) {
    distancePending_ = false;
    return {kRcAngleOnly, spent};
  }
  distance = *distance_;
  return {EdmModeInfo(profile_, edmMode_).guaranteed ? kRcOk : kRcAccuracyWarning, spent};
}

bool SimInstrument::SetEdmMode(int mode) {
  if (mode < 0 || mode > (profile_ == Profile::Tps1000 ? 5 : 12)) {
    return false;
  }
  edmMode_ = mode;
  return true;
}

Prism* SimInstrument::FindPrism(const std::string& name) {
  for (Prism& p : prisms_) {
    if (p.name == name) {
      return &p;
    }
  }
  return nullptr;
}

}  // namespace qzv::sim
