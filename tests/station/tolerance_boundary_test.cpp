// The checks at their tolerance: readings carry 0.1″ or 0.1 mm steps and
// tolerances are whole seconds or millimetres, so a spread exactly equal to
// the tolerance is common and must pass, while one step more must fail.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "station/directions.h"
#include "station/distances.h"
#include "station/zeniths.h"
#include "station_builders.h"

namespace qzv {
namespace {

// d.ms of an angle given in tenths of a second.
double Dms(long tenths) {
  tenths %= 12960000;
  return static_cast<double>(tenths / 36000) + static_cast<double>(tenths / 600 % 60) / 100.0 +
         static_cast<double>(tenths % 600) / 100000.0;
}

// Each helper builds two values of one target, the second `apart` grid steps
// from the first near `base`, and returns how many values were flagged.
std::size_t TwoCFlags(long base, long apart, double limit) {
  TDirsvydatas sets(2);
  for (int s = 0; s < 2; ++s) {
    Tdirsvyvalue v;
    v.pntIndex = 1;
    v.setIndex = s;
    v.hzLeft = Dms(base + (s == 0 ? 10 : 10 + apart));  // 2C +1″ and +1″ + apart
    v.hzRight = Dms(base + 6480000);
    sets[s].push_back(v);
  }
  return Check2CBetweenSets(limit, sets).size();
}

std::size_t ZenithFlags(long base, long apart, double limit) {
  TZsvydatas groups(1);
  for (int s = 0; s < 2; ++s) {
    TZsvyvalue v;
    v.pntIndex = 1;
    v.setIndex = s;
    v.mean = Dms(base + (s == 0 ? 0 : apart));
    groups[0].push_back(v);
  }
  return CheckVerticalAngles(limit, groups).size();
}

std::size_t DistanceFlags(long base, long apart, double limit) {
  TZsvydatas groups(1);
  for (int s = 0; s < 2; ++s) {
    TZsvyvalue v;
    v.pntIndex = 1;
    v.setIndex = s;
    v.mean = static_cast<double>(base + (s == 0 ? 0 : apart)) / 10000.0;  // m from 0.1 mm
    groups[0].push_back(v);
  }
  return CheckDistances(limit, groups).size();
}

std::size_t DirectionFlags(long base, long apart, double limit) {
  TstnSurveydata data;
  for (int s = 0; s < 2; ++s) {
    const long target = base + 1000000 + (s == 0 ? 0 : apart);
    data.push_back(testing::Set({testing::DirectionTarget(1, Dms(base), Dms(base + 6480000)),
                                 testing::DirectionTarget(2, Dms(target), Dms(target + 6480000))}));
  }
  return CheckDirectionsBetweenSets(limit, StationDirections(false, {}, data)).size();
}

TEST(ToleranceBoundary, SpreadEqualToTheLimitPasses) {
  struct Check {
    std::string name;
    std::size_t (*flags)(long, long, double);
    double limit;   // seconds or mm
    long perUnit;   // grid steps per second or per mm
    long baseStep;  // spacing of the base values swept, in grid steps
  };
  const Check checks[] = {
      {"2C", TwoCFlags, 13, 10, 61113},
      {"zenith", ZenithFlags, 7, 10, 6113},
      {"distance", DistanceFlags, 3, 10, 4567},
      {"direction", DirectionFlags, 9, 10, 61113},
  };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.name);
    const long atLimit = static_cast<long>(c.limit) * c.perUnit;
    int wronglyFlagged = 0;
    int missed = 0;
    long firstWrong = -1;
    for (long i = 0; i < 200; ++i) {
      const long base = 1000000 + i * c.baseStep;
      if (c.flags(base, atLimit, c.limit) != 0) {
        ++wronglyFlagged;
        firstWrong = firstWrong < 0 ? base : firstWrong;
      }
      if (c.flags(base, atLimit + 1, c.limit) != 2) {
        ++missed;
      }
    }
    EXPECT_EQ(wronglyFlagged, 0) << "spread equal to " << c.limit << " flagged, first at base " << firstWrong;
    EXPECT_EQ(missed, 0) << "spread one step over " << c.limit << " not flagged on both values";
  }
}

}  // namespace
}  // namespace qzv
