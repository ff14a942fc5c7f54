// The tolerance record and the grade defaults.

#include <gtest/gtest.h>

#include "station/limits.h"

namespace qzv {
namespace {

TEST(Limits, FormDefaults) {
  const TsurveyLimits l;
  EXPECT_EQ(l.dirSets, 1);
  EXPECT_EQ(l.max2CInSet, 13);
  EXPECT_EQ(l.maxClosing, 8);
  EXPECT_EQ(l.maxDirBetweenSets, 9);
  EXPECT_EQ(l.zenSets, 2);
  EXPECT_EQ(l.maxReadingSpread, 5);
  EXPECT_EQ(l.maxDistBetweenSets, 3);
  EXPECT_EQ(l.closeAbove, 3);
  EXPECT_EQ(l.checkClosing, 1);
  EXPECT_EQ(l.gradeIndex, 2);
}

TEST(Limits, GradeDefaults) {
  struct Case {
    const char* grade;
    int twoC, dir, closing, index, vertical;
  };
  const Case cases[] = {{"0.5", 8, 4, 4, 5, 5}, {"1", 9, 6, 6, 5, 5}, {"2", 13, 9, 8, 7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.grade);
    TsurveyLimits start;
    start.maxDistBetweenSets = 11;
    const TsurveyLimits l = ApplyGradeDefaults(start, GradeIndexOf(c.grade));
    EXPECT_EQ(l.max2CInSet, c.twoC);
    EXPECT_EQ(l.max2CBetweenSets, c.twoC);
    EXPECT_EQ(l.maxDirBetweenSets, c.dir);
    EXPECT_EQ(l.maxClosing, c.closing);
    EXPECT_EQ(l.maxIndexInSet, c.index);
    EXPECT_EQ(l.maxVertBetweenSets, c.vertical);
    EXPECT_EQ(l.maxDistBetweenSets, 11);  // distance values stay
    EXPECT_EQ(kGradeNames[l.gradeIndex], c.grade);
  }
  EXPECT_EQ(GradeIndexOf("3"), -1);
  EXPECT_EQ(ApplyGradeDefaults({}, 7), TsurveyLimits{});
}

TEST(Limits, FieldsByName) {
  TsurveyLimits l;
  for (int i = 0; i < kLimitFieldCount; ++i) {
    SCOPED_TRACE(kLimitFieldNames[i]);
    ASSERT_EQ(LimitFieldIndex(kLimitFieldNames[i]), i);
    SetLimitField(l, i, static_cast<std::uint8_t>(100 + i));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&l)[i], 100 + i);  // byte order of the record
    EXPECT_EQ(LimitField(l, i), 100 + i);
  }
  EXPECT_FALSE(LimitFieldIndex("maxSomething"));
}

}  // namespace
}  // namespace qzv
