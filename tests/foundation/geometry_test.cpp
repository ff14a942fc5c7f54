#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/angle.h"
#include "foundation/geometry.h"

namespace qzv {
namespace {

constexpr double kTol = 1e-9;

struct AzimuthCase {
  std::string name;
  double dx;
  double dy;
  double azimuth;
};

TEST(Azimuth, Quadrants) {
  const std::vector<AzimuthCase> cases = {
      {"east", 0, 1, kPi / 2},
      {"west", 0, -1, 3 * kPi / 2},
      {"south", -1, 0, kPi},
      {"zero distance", 0, 0, 0},
      {"north", 5, 0, 0},
      {"north-east", 1, 1, kPi / 4},
      {"south-west", -1, -1, 5 * kPi / 4},
      {"just west of north", 1, -1e-300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double a = Azimuth(c.dx, c.dy);
    EXPECT_NEAR(c.azimuth, a, kTol);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, kTwoPi);
  }
}

TEST(Inverse, DistanceAndAzimuth) {
  const coor_2 r = Inverse({0, 0}, {3, 4});
  EXPECT_NEAR(5, r.x, kTol);
  EXPECT_NEAR(0.927295218, r.y, kTol);
  EXPECT_EQ(r, InverseXY(0, 0, 3, 4));
  TGSIPoint a;
  TGSIPoint b;
  b.x = 3;
  b.y = 4;
  EXPECT_EQ(r, PointInverse(a, b));
}

TEST(Inverse, NearlyNorthKeepsItsSmallAzimuth) {
  // 1 mm east over 10 km: about 1e-7 rad, which an arccos would lose.
  EXPECT_NEAR(1e-7, Azimuth(10000, 0.001), 1e-15);
}

TEST(PolarPoint, RoundTripsWithInverse) {
  const coor_2 start{100, 200};
  for (double az : {0.0, 0.3, 1.9, 3.5, 6.0}) {
    SCOPED_TRACE(az);
    const coor_2 p = PolarPoint(start, az, 123.456);
    const coor_2 back = Inverse(start, p);
    EXPECT_NEAR(123.456, back.x, kTol);
    EXPECT_NEAR(az, back.y, kTol);
  }
}

struct TraverseCase {
  std::string name;
  coor_3 start;
  double turn;
  double distance;
  coor_3 expected;
};

TEST(TraverseStep, Cases) {
  const std::vector<TraverseCase> cases = {
      {"turn right", {0, 0, 0}, kPi / 2, 10, {0, 10, kPi / 2}},
      {"negative distance reverses", {0, 0, 0}, kPi / 2, -10, {0, -10, 3 * kPi / 2}},
      {"straight on", {1, 2, kPi}, 0, 4, {-3, 2, kPi}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const coor_3 r = TraverseStep(c.start, c.turn, c.distance);
    EXPECT_NEAR(c.expected.x, r.x, kTol);
    EXPECT_NEAR(c.expected.y, r.y, kTol);
    EXPECT_NEAR(c.expected.z, r.z, kTol);
  }
  const coor_3 o = OffsetPoint({0, 0, 0}, 10, 2);
  EXPECT_NEAR(10, o.x, kTol);
  EXPECT_NEAR(2, o.y, kTol);
  EXPECT_NEAR(kPi / 2, o.z, kTol);
}

struct CirclesCase {
  std::string name;
  coor_2 p1;
  coor_2 p2;
  bool right;
  double d1;
  double d2;
  bool meets;
  coor_2 expected;
};

TEST(DistanceIntersection, Cases) {
  const double h = std::sqrt(11.0);
  const std::vector<CirclesCase> cases = {
      {"tangent", {0, 0}, {10, 0}, true, 5, 5, false, {}},
      {"apart", {0, 0}, {10, 0}, true, 3, 4, false, {}},
      {"one inside the other", {0, 0}, {10, 0}, true, 30, 4, false, {}},
      {"right side", {0, 0}, {10, 0}, true, 6, 6, true, {5, h}},
      {"left side", {0, 0}, {10, 0}, false, 6, 6, true, {5, -h}},
      {"d2 zero gives P2", {1, 1}, {4, 5}, true, 5, 0, true, {4, 5}},
      {"same points give P1", {1, 1}, {1, 1}, true, 5, 5, true, {1, 1}},
      {"3-4-5 triangle", {0, 0}, {5, 0}, false, 3, 4, true, {1.8, -2.4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const coor_2 r = DistanceIntersection(c.p1, c.p2, c.right, c.d1, c.d2);
    if (!c.meets) {
      EXPECT_TRUE(IsNanValue(r.x)) << "x = " << r.x;
      continue;
    }
    EXPECT_NEAR(c.expected.x, r.x, kTol);
    EXPECT_NEAR(c.expected.y, r.y, kTol);
  }
}

struct LinesCase {
  std::string name;
  coor_3 l1;
  coor_3 l2;
  coor_2 expected;
};

TEST(LineIntersection, Cases) {
  const std::vector<LinesCase> cases = {
      {"crossing", {0, 0, kPi / 4}, {10, 0, 3 * kPi / 4}, {5, 5}},
      {"parallel", {0, 0, kPi / 4}, {1, 0, kPi / 4}, {0, 0}},
      {"first east-west", {3, 0, kPi / 2}, {0, 1, 0.5}, {3, 1 + 3 * std::tan(0.5)}},
      {"second east-west", {0, 1, 0.5}, {3, 0, 3 * kPi / 2}, {3, 1 + 3 * std::tan(0.5)}},
      {"both east-west", {3, 0, kPi / 2}, {4, 0, kPi / 2}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const coor_2 r = LineIntersection(c.l1, c.l2);
    EXPECT_NEAR(c.expected.x, r.x, kTol);
    EXPECT_NEAR(c.expected.y, r.y, kTol);
  }
}

struct ResectionCase {
  std::string name;
  coor_2 a;
  coor_2 b;
  coor_2 c;
  coor_2 station;
};

TEST(Resection, FindsTheStationFromItsAngles) {
  const std::vector<ResectionCase> cases = {
      {"worked example", {100, 20}, {80, 90}, {10, 120}, {3, 7}},
      {"station inside the triangle", {100, 0}, {0, 100}, {-80, -60}, {5, 5}},
      {"obtuse angle at B", {50, -40}, {60, 5}, {55, 60}, {-300, 10}},
      {"large coordinates",
       {3512345.678, 512000.1},
       {3512400.2, 512300.7},
       {3512100.9, 512450.3},
       {3511900.0, 512100.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double toA = Inverse(c.station, c.a).y;
    const double toB = Inverse(c.station, c.b).y;
    const double toC = Inverse(c.station, c.c).y;
    const coor_2 r = Resection(c.a, c.b, c.c, NormalizeAngle(toB - toA), NormalizeAngle(toC - toB));
    EXPECT_NEAR(c.station.x, r.x, 1e-6);
    EXPECT_NEAR(c.station.y, r.y, 1e-6);
  }
}

TEST(Resection, WorkedExampleWithRoundedAngles) {
  const coor_2 r = Resection({100, 20}, {80, 90}, {10, 120}, 0.6896538, 0.6860479);
  EXPECT_NEAR(3, r.x, 1e-3);
  EXPECT_NEAR(7, r.y, 1e-3);
}

struct SlopeCase {
  std::string name;
  double slope;
  double zenithDms;
  double heightOffset;
  double hd;
  double dh;
};

TEST(SlopeReduce, Cases) {
  const double curvature100 = 100.0 * 100.0 / (2 * 6371000.0);
  const double hd45 = 100 * std::sin(kPi / 4);
  const double hd30 = 10 * std::cos(DegToRad(0.5));
  const std::vector<SlopeCase> cases = {
      {"level", 100, 90, 0, 100, curvature100},
      {"face right folds", 100, 270, 0, 100, curvature100},
      {"instrument minus prism height", 100, 90, 1.5, 100, curvature100 + 1.5},
      {"45 degrees up", 100, 45, 0, hd45, hd45 + hd45 * hd45 / (2 * 6371000.0)},
      {"30 minutes down", 10, 90.3, 0, hd30, -10 * std::sin(DegToRad(0.5)) + hd30 * hd30 / (2 * 6371000.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const coor_2 r = SlopeReduce(c.slope, c.zenithDms, c.heightOffset);
    EXPECT_NEAR(c.hd, r.x, 1e-9);
    EXPECT_NEAR(c.dh, r.y, 1e-6);
  }
  EXPECT_NEAR(0.000785, SlopeReduce(100, 90, 0).y, 1e-6);
}

TEST(AccuracyOf, Modes) {
  EXPECT_NEAR(std::sqrt(8.0), AccuracyOf(0, 2, 2, 1000), 1e-12);
  EXPECT_NEAR(4, AccuracyOf(1, 2, 2, 1000), 1e-12);
  EXPECT_EQ(0, AccuracyOf(2, 2, 2, 1000));
}

TEST(NaN, Tests) {
  EXPECT_TRUE(IsNanValue(NaNValue()));
  EXPECT_FALSE(IsNumber(NaNValue()));
  EXPECT_FALSE(IsNanValue(std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(IsNumber(-std::numeric_limits<double>::infinity()));
  EXPECT_TRUE(IsNumber(0.0));
}

}  // namespace
}  // namespace qzv
