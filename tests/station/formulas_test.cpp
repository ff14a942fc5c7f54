// The single-pointing formulas: 2C, mean direction, direction difference,
// index error, mean zenith distance, distance corrections and the reduction
// to horizontal distance and height difference.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "station/directions.h"
#include "station/distances.h"
#include "station/zeniths.h"

namespace qzv {
namespace {

// Difference of two d.ms angles in seconds, along the shorter arc.
double DmsSecondsApart(double a, double b) {
  return AngleDifference(DmsToRad(a), DmsToRad(b)) * kSecondsPerRadian;
}

struct FacePair {
  const char* name;
  double left;      // d.ms
  double right;     // d.ms
  double expected;  // seconds, or d.ms for means
};

TEST(TwoC, SignedAcrossZero) {
  const FacePair cases[] = {
      {"small positive", 0.0010, 180.0004, 6.0},
      {"across 360", 359.5958, 180.0000, -2.0},
      {"right below 180", 45.3000, 225.3010, -10.0},
      {"large value", 10.0000, 190.0130, -90.0},
      {"exact", 123.4530, 303.4530, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(TwoC(c.left, c.right), c.expected, 1e-6);
  }
}

TEST(MeanDirection, CorrectAcrossZero) {
  const FacePair cases[] = {
      {"small", 0.0010, 180.0004, 0.0007},
      {"across 360", 359.5958, 180.0000, 359.5959},
      {"right face past 360", 0.0002, 179.5958, 0.0000},
      {"ordinary", 123.4530, 303.4520, 123.4525},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DmsSecondsApart(MeanDirection(c.left, c.right), c.expected), 0.0, 1e-5);
  }
}

TEST(DirectionDifference, InZeroTo360) {
  const FacePair cases[] = {
      {"plain", 50.3000, 20.1500, 30.1500},
      {"wraps", 10.0000, 350.0000, 20.0000},
      {"negative becomes large", 0.0000, 0.0001, 359.5959},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double d = DirectionDifference(c.left, c.right);
    EXPECT_GE(d, 0.0);
    EXPECT_LT(d, 360.0);
    EXPECT_NEAR(DmsSecondsApart(d, c.expected), 0.0, 1e-5);
  }
}

TEST(IndexError, HalfTheExcessOver360) {
  const FacePair cases[] = {
      {"positive", 87.1520, 272.4450, 5.0},
      {"negative", 92.0000, 267.5950, -5.0},
      {"zero", 90.0000, 270.0000, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(IndexError(c.left, c.right), c.expected, 1e-6);
  }
}

TEST(MeanZenith, FreeOfIndexError) {
  const FacePair cases[] = {
      {"positive index", 87.1520, 272.4450, 87.1515},
      {"exact", 90.0000, 270.0000, 90.0000},
      {"above horizon", 85.0010, 274.5958, 85.0006},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DmsSecondsApart(MeanZenith(c.left, c.right), c.expected), 0.0, 1e-5);
  }
}

TEST(Distances, AtmosphericRecorrection) {
  struct Case {
    const char* name;
    double p0, t0, d, p1, t1, factor, expected;
  };
  const double k = (1013.25 - 1000.0) / (1 + 20 / 273.16) * 3876 / 10000 * 760 / 1013.25;
  const Case cases[] = {
      {"same atmosphere", 1013.0, 12.0, 100.0, 1013.0, 12.0, 3876, 100.0},
      {"operator lower pressure", 1000.0, 20.0, 1000.0, 1013.25, 20.0, 3876, 1000.0 + k * 1e-3},
      {"no coefficient", 990.0, 30.0, 500.0, 1013.0, 12.0, 0, 500.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(AtmosphericRecorrection(c.p0, c.t0, c.d, c.p1, c.t1, c.factor), c.expected, 1e-9);
  }
  EXPECT_NEAR(k, 3.589, 0.001);  // about 3.6 mm on 1000 m
}

TEST(Distances, CorrectedDistanceAddsConstants) {
  struct Case {
    const char* name;
    double prism, scale, add, raw, expected;
  };
  const Case cases[] = {
      {"prism constant", -30, 0, 0, 100.0, 99.97},
      {"additive constant", 0, 0, 1.5, 100.0, 100.0015},
      {"scale", 0, 10, 0, 1000.0, 1000.01},
      {"all", -17.4, 2, 0.6, 500.0, 500.0 - 0.0174 + 0.0006 + 0.001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CorrectedDistance(c.prism, c.scale, c.add, 1013, 12, 1013, 12, 3876, c.raw), c.expected,
                1e-9);
  }
}

TEST(Distances, HorizDistHeightDiff) {
  struct Case {
    const char* name;
    double slope, zenith, offset, hd, dh;
  };
  const double curvature = 100.0 * 100.0 / (2 * 6371000.0);
  const Case cases[] = {
      {"level", 100, 90.0, 0, 100, curvature},
      {"level with offset", 100, 90.0, 1.25, 100, curvature + 1.25},
      {"face right folds", 100, 270.0, 0, 100, curvature},
      {"steep", 200, 60.0, 0, 200 * std::sin(DegToRad(60)),
       200 * std::cos(DegToRad(60)) + std::pow(200 * std::sin(DegToRad(60)), 2) / (2 * 6371000.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const coor_2 r = HorizDistHeightDiff(c.slope, c.zenith, c.offset);
    EXPECT_NEAR(r.x, c.hd, 1e-9);
    EXPECT_NEAR(r.y, c.dh, 1e-9);
  }
}

TEST(HalfSetClosing, ShorterArcInSeconds) {
  EXPECT_NEAR(HalfSetClosingError(359.5958, 0.0003), 5.0, 1e-6);
  EXPECT_NEAR(HalfSetClosingError(0.0003, 359.5958), -5.0, 1e-6);
  EXPECT_TRUE(SetIsClosed(true, 3, 4));
  EXPECT_FALSE(SetIsClosed(true, 3, 3));
  EXPECT_FALSE(SetIsClosed(true, 0, 9));
  EXPECT_FALSE(SetIsClosed(false, 3, 9));
}

}  // namespace
}  // namespace qzv
