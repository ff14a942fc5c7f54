#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "foundation/angle.h"
#include "foundation/number.h"

namespace qzv {
namespace {

constexpr double kTight = 1e-12;

TEST(AngleUnits, Conversions) {
  EXPECT_NEAR(DegToRad(180), kPi, kTight);
  EXPECT_NEAR(RadToDeg(kPi / 2), 90, kTight);
  EXPECT_NEAR(RadToSeconds(1), 206264.80624709636, 1e-9);
  EXPECT_NEAR(ReverseAngle(0.5), 0.5 + kPi, kTight);
  EXPECT_NEAR(ReverseAngle(4.0), 4.0 - kPi, kTight);
}

TEST(NormalizeAngle, FoldsIntoOneTurn) {
  struct Case {
    const char* name;
    double rad;
    double expected;
  };
  const Case cases[] = {
      {"above one turn", 7.0, 7.0 - kTwoPi},
      {"negative", -0.5, kTwoPi - 0.5},
      {"zero", 0.0, 0.0},
      {"many turns", 5 * kTwoPi + 1, 1.0},
      {"many negative turns", -3 * kTwoPi - 1, kTwoPi - 1},
      {"negative whole turn gives a full turn", -kTwoPi, kTwoPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(NormalizeAngle(c.rad), c.expected, 1e-12);
  }
}

TEST(AngleDifference, LiesInHalfOpenHalfTurn) {
  EXPECT_NEAR(AngleDifference(0.1, 6.2), 0.1 - 6.2 + kTwoPi, kTight);
  EXPECT_NEAR(AngleDifference(6.2, 0.1), 6.2 - 0.1 - kTwoPi, kTight);
  EXPECT_NEAR(AngleDifference(kPi, 0), kPi, kTight);
  EXPECT_NEAR(AngleDifference(1, 1), 0, kTight);
}

TEST(DmsDegrees, EdgeValues) {
  struct Case {
    const char* name;
    double dms;
    double deg;
  };
  const Case cases[] = {
      {"minutes and seconds", 123.4530, 123.0 + 45.0 / 60 + 30.0 / 3600},
      {"negative half degree", -0.3, -0.5},
      {"five seconds", 0.0005, 5.0 / 3600},
      {"fraction of a second", 10.0000123, 10 + 0.123 / 3600},
      {"zero", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DmsToDeg(c.dms), c.deg, 1e-12);
    EXPECT_NEAR(DegToDms(c.deg), c.dms, 1e-10);
  }
  // Minutes of 60 and more are not rejected by the conversion.
  EXPECT_NEAR(DmsToDeg(12.7), 12 + 70.0 / 60, 1e-12);
}

TEST(RadToDms, NormalisesFirst) {
  const double dms = RadToDms(-0.1);
  EXPECT_NEAR(dms, 354.1613519, 1e-6);  // 354°16′13.5″
  EXPECT_GE(dms, 0);
  EXPECT_LT(dms, 360);
  EXPECT_NEAR(DmsToRad(123.4530), DegToRad(123.7583333333333), 1e-12);
  EXPECT_NEAR(DmsTextToRad("90"), kPi / 2, kTight);
  EXPECT_NEAR(RadTextToDms("3.1415926536"), 180, 1e-8);
}

TEST(MeanAngle, PlainMeanInEveryUnit) {
  EXPECT_NEAR(MeanAngle(0, 10.3, 11.3), DegToRad(11.0), kTight);  // d.ms
  EXPECT_NEAR(MeanAngle(1, 10, 20), DegToRad(15), kTight);
  EXPECT_NEAR(MeanAngle(2, 1, 2), 1.5, kTight);
  // No allowance for angles on either side of zero.
  EXPECT_NEAR(MeanAngle(0, 359.5959, 0.0001), kPi, 1e-4);
}

TEST(FormatDms, RoundsInTheLastUnitAndCarries) {
  struct Case {
    const char* name;
    int decimals;
    double dms;
    const char* expected;
  };
  const Case cases[] = {
      {"seconds carry to degrees", 6, 329.5959996, "330.000000"},
      {"carry at 59.99996 seconds", 4, 12.3059999, "12.3100"},
      {"carry with 5 decimals", 5, 0.5959999, "1.00000"},
      {"plain", 4, 123.4530, "123.4530"},
      {"below representation", 4, 123.45299999999, "123.4530"},
      {"fraction of a second", 6, 45.0000126, "45.000013"},
      {"negative keeps sign", 4, -0.3, "-0.3000"},
      {"negative rounding to zero", 5, -0.0000001, "0.00000"},
      {"whole minutes round up", 2, 12.3030, "12.31"},
      {"whole minutes round down", 2, 12.302999, "12.30"},
      {"whole minutes carry", 2, 12.5930, "13.00"},
      {"whole degrees", 0, 12.3, "13"},
      {"tens of minutes", 1, 12.2459, "12.2"},
      {"tens of minutes half up", 1, 12.25, "12.3"},
      {"tens of seconds", 3, 12.3055, "12.310"},
      {"full circle stays", 4, 359.59599999, "360.0000"},
      {"more decimals than stored", 12, 1.000000000001, "1.000000000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatDms(c.decimals, c.dms), c.expected);
  }
}

TEST(RadToDmsText, WritesNormalisedAngle) {
  EXPECT_EQ(RadToDmsText(4, DmsToRad(123.4530)), "123.4530");
  EXPECT_EQ(RadToDmsText(5, -0.1), "354.16135");
  // A direction a hair below a full turn is written as zero, not 360.
  EXPECT_EQ(RadToDmsText(4, kTwoPi - 1e-12), "0.0000");
}

// Writes the d.ms text of whole units of 10^-(decimals-4) seconds.
std::string DmsTextOf(std::int64_t units, int decimals) {
  const int fine = decimals - 4;
  std::int64_t perSecond = 1;
  for (int i = 0; i < fine; ++i) {
    perSecond *= 10;
  }
  const std::int64_t secs = units / perSecond;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld.%02lld%02lld", static_cast<long long>(secs / 3600),
                static_cast<long long>(secs / 60 % 60), static_cast<long long>(secs % 60));
  std::string text = buf;
  if (fine > 0) {
    std::string fraction = std::to_string(units % perSecond);
    text += std::string(static_cast<std::size_t>(fine) - fraction.size(), '0') + fraction;
  }
  return text;
}

TEST(DmsText, RoundTripsThroughRadians) {
  std::mt19937_64 random(20240613);
  for (int decimals = 4; decimals <= 8; ++decimals) {
    std::int64_t perSecond = 1;
    for (int i = 4; i < decimals; ++i) {
      perSecond *= 10;
    }
    const std::int64_t fullCircle = 360 * 3600 * perSecond;
    std::uniform_int_distribution<std::int64_t> anyUnit(0, fullCircle - 1);
    for (int k = 0; k < 2000; ++k) {
      std::int64_t units = anyUnit(random);
      if (k % 4 == 0) {
        units = units / (60 * perSecond) * (60 * perSecond) - 1;  // 59.99…″ before a minute
        units = units < 0 ? fullCircle - 1 : units;
      }
      const std::string text = DmsTextOf(units, decimals);
      SCOPED_TRACE(text);
      ASSERT_EQ(RadToDmsText(decimals, DmsTextToRad(text)), text);
    }
  }
}

TEST(DmsText, CarriesFromJustBelowTheNextUnit) {
  // 59.99995″ and above written with 4 decimals becomes the next minute.
  for (int decimals = 4; decimals <= 8; ++decimals) {
    SCOPED_TRACE(decimals);
    const double dms = 10.2959 + 0.99999999 / 10000;
    const std::string text = FormatDms(decimals, dms);
    EXPECT_EQ(text.substr(0, 7), "10.3000");
    EXPECT_EQ(text.size(), static_cast<std::size_t>(3 + decimals));
  }
}

TEST(AngleChecks, TypedAngles) {
  struct Case {
    const char* name;
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {"largest", "359.5959", true},
      {"full circle", "360", false},
      {"sixty minutes", "12.6", false},
      {"sixty seconds", "12.3060", false},
      {"negative", "-1", false},
      {"whole degrees", "90", true},
      {"fraction of second", "0.000099", true},
      {"blanks trimmed", " 12.3045 ", true},
      {"empty", "", false},
      {"letters", "abc", false},
      {"trailing unit", "12.30m", false},
      {"lone dot", ".", false},
      {"two dots", "1.2.3", false},
      {"leading dot", ".3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDmsText(c.text), c.expected);
  }
}

TEST(AngleChecks, ZenithAndLimits) {
  EXPECT_TRUE(ZenithInRange(true, 180));
  EXPECT_TRUE(ZenithInRange(false, 180));
  EXPECT_TRUE(ZenithInRange(true, 89.5));
  EXPECT_FALSE(ZenithInRange(false, 89.5));
  EXPECT_TRUE(ZenithInRange(false, 270.3));
  EXPECT_FALSE(ZenithInRange(false, 360));
  EXPECT_TRUE(IsZenithText("270.3015", false));
  EXPECT_FALSE(IsZenithText("270.3015", true));
  EXPECT_FALSE(IsZenithText("90.6", true));
  EXPECT_TRUE(IsAngleValue(0));
  EXPECT_FALSE(IsAngleValue(360));
  EXPECT_TRUE(IsWithinLimit(3, 0));
  EXPECT_TRUE(IsWithinLimit(3, 3));
  EXPECT_FALSE(IsWithinLimit(3.1, 3));
  EXPECT_FALSE(IsWithinLimit(-0.1, 0));
}

}  // namespace
}  // namespace qzv
