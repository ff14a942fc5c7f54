#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/arrays.h"

namespace qzv {
namespace {

struct ExtremeCase {
  std::string name;
  bool findMin;
  onearray values;
  int index;
  double value;
};

TEST(ArrayExtreme, FirstOccurrenceWins) {
  const std::vector<ExtremeCase> cases = {
      {"largest with a tie", false, {3, 9, 9}, 1, 9},
      {"smallest with a tie", true, {4, -2, 7, -2}, 1, -2},
      {"single value", true, {5}, 0, 5},
      {"empty keeps the value", true, {}, 0, 42},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TIntFloat e{7, 42};
    ArrayExtreme(c.findMin, c.values, e);
    EXPECT_EQ(c.index, e.i);
    EXPECT_EQ(c.value, e.f);
  }
}

TEST(ArrayStats, MinMeanMax) {
  coor_3 s{-1, -1, -1};
  ArrayStats({2, 8, -1, 3}, s);
  EXPECT_EQ(-1, s.x);
  EXPECT_NEAR(3, s.y, 1e-15);
  EXPECT_EQ(8, s.z);

  coor_3 untouched{1, 2, 3};
  ArrayStats({}, untouched);
  EXPECT_EQ((coor_3{1, 2, 3}), untouched);
}

TEST(ArrayMean, Values) {
  EXPECT_NEAR(2.5, ArrayMean({1, 2, 3, 4}), 1e-15);
  EXPECT_TRUE(std::isnan(ArrayMean({})));
}

TEST(Append, ReturnsLengthOrIndex) {
  onearray f{1};
  EXPECT_EQ(2, AppendFloat(f, 2.5));
  EXPECT_EQ((onearray{1, 2.5}), f);
  oneArrayInt n;
  EXPECT_EQ(1, AppendInt(n, 9));
  TarrString t{"a", "b"};
  EXPECT_EQ(2, AppendText(t, "c"));
  EXPECT_EQ("c", t[2]);
}

struct IndexCase {
  std::string name;
  std::int32_t v;
  int start;
  oneArrayInt values;
  int expected;
};

TEST(IndexOfIntFrom, Cases) {
  const std::vector<IndexCase> cases = {
      {"start beyond the end", 5, 3, {5, 5, 5}, -1},
      {"from the start", 5, 0, {1, 5, 5}, 1},
      {"skips earlier matches", 5, 2, {5, 1, 5}, 2},
      {"absent", 4, 0, {1, 2}, -1},
      {"negative start", 1, -3, {1}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, IndexOfIntFrom(c.v, c.start, c.values));
  }
  EXPECT_EQ(1, IndexOfInt(3, {1, 3, 3}));
  EXPECT_EQ(-1, IndexOfInt(3, {}));
}

TEST(IndexOfRowWith, SkipsShortRows) {
  const twoarrayInt rows = {{1, 7}, {7}, {0, 7, 1}, {3, 7}};
  EXPECT_EQ(0, IndexOfRowWith(7, 1, 0, rows));
  EXPECT_EQ(2, IndexOfRowWith(7, 1, 1, rows));
  EXPECT_EQ(-1, IndexOfRowWith(7, 2, 0, rows));
  EXPECT_EQ(-1, IndexOfRowWith(7, -1, 0, rows));
}

TEST(IntColumn, DefaultForShortRows) {
  EXPECT_EQ((oneArrayInt{3, -1}), IntColumn(2, -1, {{1, 2, 3}, {4}}));
  EXPECT_EQ((oneArrayInt{}), IntColumn(0, 0, {}));
}

struct SortCase {
  std::string name;
  oneArrayInt values;
  oneArrayInt expected;
};

TEST(SortIntIndexDescending, ExchangeSortOrder) {
  const std::vector<SortCase> cases = {
      {"ties are not stable", {5, 7, 5}, {1, 0, 2}},
      {"ascending input", {1, 2, 3}, {2, 1, 0}},
      {"already descending", {9, 4, -2}, {0, 1, 2}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, SortIntIndexDescending(c.values));
  }
}

}  // namespace
}  // namespace qzv
