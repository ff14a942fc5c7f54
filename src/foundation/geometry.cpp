#include "foundation/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/angle.h"

namespace qzv {

namespace {

constexpr double kEarthRadius = 6371000.0;  // m, for the curvature term
constexpr double kLineTolerance = 1e-9;     // rad (and slope) for east-west and parallel lines

// arccos with its argument clamped into [−1, 1]: rounding must not turn a
// valid triangle into NaN.
double SafeAcos(double v) {
  return std::acos(std::clamp(v, -1.0, 1.0));
}

bool RunsEastWest(double azimuth) {
  const double a = NormalizeAngle(azimuth);
  return std::fabs(a - kPi / 2) < kLineTolerance || std::fabs(a - 3 * kPi / 2) < kLineTolerance;
}

}  // namespace

double NaNValue() {
  return std::numeric_limits<double>::quiet_NaN();
}

bool IsNanValue(double v) {
  return std::isnan(v);
}

bool IsNumber(double v) {
  return !std::isnan(v);
}

// The azimuth comes from atan2, which is accurate in every direction (an
// arccos of dx / distance loses digits near north and south).
coor_2 PolarOf(double dx, double dy) {
  const double distance = std::sqrt(dx * dx + dy * dy);
  if (distance == 0.0) {
    return {0.0, 0.0};
  }
  double azimuth = std::atan2(dy, dx);
  if (azimuth < 0.0) {
    azimuth += kTwoPi;
  }
  if (azimuth >= kTwoPi || azimuth == 0.0) {
    azimuth = 0.0;  // also turns −0 into +0
  }
  return {distance, azimuth};
}

double Azimuth(double dx, double dy) {
  return PolarOf(dx, dy).y;
}

coor_2 Inverse(const coor_2& p1, const coor_2& p2) {
  return PolarOf(p2.x - p1.x, p2.y - p1.y);
}

coor_2 InverseXY(double x1, double y1, double x2, double y2) {
  return PolarOf(x2 - x1, y2 - y1);
}

coor_2 PointInverse(const TGSIPoint& a, const TGSIPoint& b) {
  return InverseXY(a.x, a.y, b.x, b.y);
}

coor_2 PolarPoint(const coor_2& p, double azimuth, double distance) {
  return {p.x + distance * std::cos(azimuth), p.y + distance * std::sin(azimuth)};
}

coor_3 TraverseStep(const coor_3& s, double turn, double distance) {
  const double a = NormalizeAngle(s.z + turn);
  coor_3 r{s.x + distance * std::cos(a), s.y + distance * std::sin(a), a};
  if (distance < 0.0) {
    r.z = NormalizeAngle(a + kPi);
  }
  return r;
}

coor_3 OffsetPoint(const coor_3& s, double along, double offset) {
  return TraverseStep(TraverseStep(s, 0.0, along), kPi / 2, offset);
}

coor_2 DistanceIntersection(const coor_2& p1, const coor_2& p2, bool rightSide, double d1, double d2) {
  coor_2 r{NaNValue(), 0.0};
  const coor_2 polar = Inverse(p1, p2);
  const double c = polar.x;
  if (d1 * c * d2 == 0.0) {
    if (c == 0.0 || d1 == 0.0) {
      return p1;
    }
    return p2;
  }
  if (c >= d1 + d2 || c <= std::fabs(d2 - d1)) {
    return r;  // the circles touch or do not meet
  }
  const double gamma = SafeAcos((d1 * d1 + c * c - d2 * d2) / (2 * d1 * c));
  const double azimuth = rightSide ? polar.y + gamma : polar.y - gamma;
  return PolarPoint(p1, azimuth, d1);
}

coor_2 LineIntersection(const coor_3& l1, const coor_3& l2) {
  coor_2 r{0.0, 0.0};
  if (RunsEastWest(l1.z)) {
    if (!RunsEastWest(l2.z)) {
      r.x = l1.x;
      r.y = l2.y + std::tan(l2.z) * (l1.x - l2.x);
    }
    return r;
  }
  const double t1 = std::tan(l1.z);
  if (RunsEastWest(l2.z)) {
    r.x = l2.x;
  } else {
    const double t2 = std::tan(l2.z);
    if (std::fabs(t1 - t2) < kLineTolerance) {
      return r;  // parallel
    }
    r.x = (t1 * l1.x + (l2.y - l1.y) - t2 * l2.x) / (t1 - t2);
  }
  r.y = l1.y + t1 * (r.x - l1.x);
  return r;
}

// Three-point resection with B as the middle point; t is the angle at B from
// the direction to C to the direction to the station. On the danger circle
// the result is undetermined.
coor_2 Resection(const coor_2& a, const coor_2& b, const coor_2& c, double angleAB, double angleBC) {
  const coor_2 bc = Inverse(b, c);
  const coor_2 ba = Inverse(b, a);
  const double delta = ba.y - bc.y;
  const double k = ba.x / std::sin(angleAB);
  const double phi = angleAB + delta;
  const double t = std::atan((k * std::sin(phi) - bc.x) /
                             (bc.x * std::cos(angleBC) / std::sin(angleBC) + k * std::cos(phi)));
  return PolarPoint(b, bc.y + t, bc.x * std::sin(angleBC + t) / std::sin(angleBC));
}

coor_2 SlopeReduce(double slope, double zenithDms, double heightOffset) {
  double z = NormalizeAngle(DmsToRad(zenithDms));
  if (z > kPi) {
    z = kTwoPi - z;  // face right folded into face left
  }
  const double hd = slope * std::sin(z);
  const double dh = slope * std::cos(z) + EarthCurvature(hd) + heightOffset;
  return {hd, dh};
}

double EarthCurvature(double hd) {
  return hd * hd / (2 * kEarthRadius);
}

double AccuracyOf(int mode, double a, double b, double distance) {
  const double proportional = b * distance / 1000.0;
  switch (mode) {
    case 0:
      return std::sqrt(a * a + proportional * proportional);
    case 1:
      return a + proportional;
    default:
      return 0.0;
  }
}

}  // namespace qzv
