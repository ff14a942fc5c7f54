#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "foundation/number.h"

namespace qzv {
namespace {

TEST(StrToFloatX, ReadsTheLeadingNumber) {
  struct Case {
    const char* name;
    std::string text;
    bool leadingOnly;
    double expected;
  };
  const Case cases[] = {
      {"unit after number", "12.5m", false, 12.5},
      {"letters", "abc", false, 0},
      {"integer leading only", "123", true, 123},
      {"blank then unit leading only", "12 cm", true, 12},
      {"blank then unit", "12 cm", false, 12},
      {"blanks and controls trimmed", " \t-1.25\r\n", false, -1.25},
      {"exponent", "1.5e3", false, 1500},
      {"exponent sign", "-2.5E-2x", false, -0.025},
      {"exponent cut by leading only", "1e5", true, 1},
      {"dangling exponent", "7e", false, 7},
      {"dangling exponent sign", "7e+", false, 7},
      {"fraction only", "-.5", false, -0.5},
      {"plus sign", "+3", false, 3},
      {"trailing dot", "5.", false, 5},
      {"hex is not read", "0x1A", false, 0},
      {"infinity is not read", "inf", false, 0},
      {"lone dot", ".", false, 0},
      {"lone sign", "-", false, 0},
      {"empty", "", false, 0},
      {"blank", "   ", false, 0},
      {"decimal comma stops", "0,5", false, 0},
      {"overflow", "1e999", false, 0},
      {"longest allowed", std::string(254, ' ') + "7" + std::string(254, ' '), false, 7},
      {"too long", "1" + std::string(255, '0'), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(StrToFloatX(c.text, c.leadingOnly), c.expected);
  }
}

TEST(StrToIntX, ReadsTheLeadingDigits) {
  struct Case {
    const char* name;
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"comma", "0,1", 0},
      {"decimal", "25.7", 25},
      {"minus", "-3", 0},
      {"blank", " 5", 0},
      {"trailing text", "42abc", 42},
      {"empty", "", 0},
      {"max", "2147483647", 2147483647},
      {"overflow", "2147483648", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StrToIntX(c.text), c.expected);
  }
}

TEST(FormatNum, FixedAndShortest) {
  struct Case {
    const char* name;
    int width;
    int decimals;
    double x;
    const char* expected;
  };
  const Case cases[] = {
      {"shortest whole", 0, 0, 2.0, "2"},
      {"shortest quarter", 0, 0, 0.25, "0.25"},
      {"shortest zero", 0, 0, 0.0, "0"},
      {"shortest negative zero", 0, 0, -0.0, "0"},
      {"shortest trailing zero", 0, 0, 1.50, "1.5"},
      {"shortest not binary noise", 0, 0, 123.4567, "123.4567"},
      {"shortest at most 15 decimals", 0, 0, 0.1 + 0.2, "0.3"},
      {"shortest tiny negative", 0, 0, -1e-20, "0"},
      {"shortest large", 0, 0, 1e20, "100000000000000000000"},
      {"shortest negative", 0, 4, -3.25, "-3.25"},
      {"fixed rounds", 12, 4, 1.23456, "1.2346"},
      {"fixed never pads", 12, 2, 5.0, "5.00"},
      {"fixed no decimals", 5, 0, 12.7, "13"},
      {"fixed negative zero", 12, 2, -0.001, "0.00"},
      {"fixed negative", 12, 3, -1.0005001, "-1.001"},
      {"fixed negative width", -3, 1, 0.25, "0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatNum(c.width, c.decimals, c.x), c.expected);
  }
}

TEST(FormatNum, ShortestReadsBack) {
  const double values[] = {0.1, 1.0 / 3, 2.0 / 3, 123456.789012, -9.87654321, 1e-10, 359.595999};
  for (double v : values) {
    const std::string text = FormatNum(0, 0, v);
    SCOPED_TRACE(text);
    EXPECT_NEAR(StrToFloatX(text), v, 1e-15 * std::max(1.0, std::fabs(v)));
  }
}

TEST(CycleIndex, ClampsAndWraps) {
  struct Case {
    const char* name;
    std::int32_t i, b1, b2;
    bool forward;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"step up", 2, 0, 5, true, 3},        {"wrap up", 5, 0, 5, true, 0},
      {"step down", 2, 0, 5, false, 1},     {"wrap down", 0, 0, 5, false, 5},
      {"bounds swapped", 5, 5, 0, true, 0}, {"clamped above", 9, 0, 5, false, 4},
      {"clamped below", -4, 1, 3, true, 2}, {"single value", 7, 7, 7, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CycleIndex(c.i, c.b1, c.b2, c.forward), c.expected);
  }
}

TEST(SortIndex, OrdersByValue) {
  const onearray values = {3.0, -1.0, 2.5, 10.0};
  EXPECT_EQ(SortIndex(true, values), (oneArrayInt{1, 2, 0, 3}));
  EXPECT_EQ(SortIndex(false, values), (oneArrayInt{3, 0, 2, 1}));
  EXPECT_EQ(SortIndexDescending(values), (oneArrayInt{3, 0, 2, 1}));
  EXPECT_TRUE(SortIndex(true, {}).empty());
}

TEST(SortIndex, NotANumberGoesLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(SortIndex(true, {nan, 2.0, 1.0}), (oneArrayInt{2, 1, 0}));
  EXPECT_EQ(SortIndex(false, {1.0, nan, 2.0}), (oneArrayInt{2, 0, 1}));
}

TEST(OutliersFromMedian, ListsFarValues) {
  struct Case {
    const char* name;
    double tolerance;
    onearray values;
    StringList expected;
  };
  const Case cases[] = {
      {"one far value", 0.004, {1.000, 1.001, 1.010}, {"2"}},
      {"negative tolerance", -0.004, {1.000, 1.001, 1.010}, {"2"}},
      {"even count mean median", 0.002, {1.000, 1.000, 1.004, 1.004}, {"0", "1", "2", "3"}},
      {"small spread", 0.004, {1.000, 1.003}, {}},
      {"single value", 0.001, {5.0}, {}},
      {"empty", 0.001, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutliersFromMedian(c.tolerance, c.values), c.expected);
  }
}

}  // namespace
}  // namespace qzv

namespace qzv {
namespace {

TEST(ParseFiniteNumber, TheWholeTextMustBeAFiniteDecimalNumber) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1.5", 1.5},
      {" -12.25 ", -12.25},
      {"+3", 3.0},
      {"1e3", 1000.0},
      {".5", 0.5},
      {"", {}},
      {"-", {}},
      {"nan", {}},
      {"inf", {}},
      {"-inf", {}},
      {"1e400", {}},
      {"0x10", {}},
      {"3381501.99.06", {}},
      {"1.5m", {}},
      {"1,5", {}},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ParseFiniteNumber(text), value) << text;
  }
}

}  // namespace
}  // namespace qzv
