#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/matrix.h"

namespace qzv {
namespace {

void ExpectMatrixNear(const twoarray& expected, const twoarray& actual, double tolerance) {
  ASSERT_EQ(expected.size(), actual.size()) << "row count";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(expected[i].size(), actual[i].size()) << "column count of row " << i;
    for (std::size_t j = 0; j < expected[i].size(); ++j) {
      EXPECT_NEAR(expected[i][j], actual[i][j], tolerance) << "element [" << i << "][" << j << "]";
    }
  }
}

struct InverseCase {
  std::string name;
  twoarray a;
  bool ok;
  twoarray inverse;
};

TEST(MatInverse, KnownMatrices) {
  const std::vector<InverseCase> cases = {
      {"row exchange", {{0, 1}, {1, 0}}, true, {{0, 1}, {1, 0}}},
      {"singular", {{1, 2}, {2, 4}}, false, {}},
      {"diagonal", {{2, 0}, {0, 4}}, true, {{0.5, 0}, {0, 0.25}}},
      {"no rows", {}, true, {}},
      {"one by one", {{-4}}, true, {{-0.25}}},
      {"zero column", {{1, 0, 2}, {3, 0, 4}, {5, 0, 6}}, false, {}},
      {"NaN column", {{NAN, 1}, {NAN, 2}}, false, {}},
      {"three by three",
       {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}},
       true,
       {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}}},
      {"tiny leading pivot", {{1e-20, 1}, {1, 1}}, true, {{-1, 1}, {1, -1e-20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool ok = !c.ok;
    const twoarray r = MatInverse(c.a, ok);
    EXPECT_EQ(c.ok, ok);
    ExpectMatrixNear(c.inverse, r, 1e-14);
    EXPECT_EQ(r, MatInverse(c.a)) << "the version without the flag differs";
  }
}

TEST(MatInverse, SingularArgumentIsLeftAsItWas) {
  const twoarray a = {{1, 2}, {2, 4}};
  const twoarray before = a;
  bool ok = true;
  EXPECT_TRUE(MatInverse(a, ok).empty());
  EXPECT_FALSE(ok);
  EXPECT_EQ(before, a);
}

TEST(MatInverse, RandomWellConditionedMatricesGiveTheIdentity) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> element(-1.0, 1.0);
  for (int n : {1, 2, 3, 5, 8, 13, 30}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    // Diagonally dominant, with the rows shuffled so that pivoting is needed.
    twoarray a = MatZero(n, n);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        a[i][j] = element(rng);
      }
      a[i][i] += (element(rng) < 0 ? -1 : 1) * (n + 1.0);
    }
    std::shuffle(a.begin(), a.end(), rng);
    bool ok = false;
    const twoarray inv = MatInverse(a, ok);
    ASSERT_TRUE(ok);
    ExpectMatrixNear(MatConst(n, 1, 0), MatMul(a, inv), 1e-12);
    ExpectMatrixNear(MatConst(n, 1, 0), MatMul(inv, a), 1e-12);
  }
}

TEST(MatMul, ShapesAndValues) {
  const twoarray a = {{1, 2}, {3, 4}, {5, 6}};
  const twoarray b = {{1}, {-1}};
  EXPECT_EQ((twoarray{{-1}, {-1}, {-1}}), MatMul(a, b));
  EXPECT_EQ((twoarray{{22, 28}, {49, 64}}), MatMul(MatTranspose({{1, 4}, {2, 5}, {3, 6}}), a));
}

TEST(MatTranspose, ShapeAndEmpty) {
  EXPECT_EQ((twoarray{{1, 4}, {2, 5}, {3, 6}}), MatTranspose({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(MatTranspose({}).empty());
}

TEST(MatAddSub, CommonPart) {
  const twoarray a = {{1, 2, 3}, {4, 5, 6}};
  const twoarray b = {{1, 1}, {2, 2}, {3, 3}};
  EXPECT_EQ((twoarray{{0, 1}, {2, 3}}), MatAddSub(false, a, b));
  EXPECT_EQ((twoarray{{2, 3}, {6, 7}}), MatAddSub(true, a, b));
  EXPECT_TRUE(MatAddSub(true, a, {}).empty());
  EXPECT_TRUE(MatAddSub(true, a, {{}}).empty());
}

TEST(MatScaleTraceConst, Values) {
  EXPECT_EQ((twoarray{{2, -4}}), MatScale(2, {{1, -2}}));
  EXPECT_EQ(0.0, MatTrace({}));
  EXPECT_EQ(5.0, MatTrace({{1, 9}, {9, 4}}));
  EXPECT_EQ((twoarray{{1, 0}, {0, 1}}), MatConst(2, 1, 0));
  EXPECT_EQ((twoarray{{3, 7}, {7, 3}}), MatConst(2, 3, 7));
  EXPECT_EQ((twoarray{{0, 0, 0}, {0, 0, 0}}), MatZero(2, 3));
}

TEST(MatBlock, TakesTheBlock) {
  const twoarray a = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  EXPECT_EQ((twoarray{{5, 6}, {8, 9}}), MatBlock(a, 1, 2, 1, 2));
  EXPECT_EQ((twoarray{{4}}), MatBlock(a, 1, 1, 0, 1));
}

TEST(MatPaste, ClipsAtTheTarget) {
  twoarray target = MatZero(2, 2);
  const twoarray& r = MatPaste(1, 1, target, {{7, 8}, {9, 10}});
  EXPECT_EQ(&target, &r);
  EXPECT_EQ((twoarray{{0, 0}, {0, 7}}), target);
}

struct JoinCase {
  std::string name;
  int mode;
  twoarray a;
  twoarray b;
  twoarray expected;
};

TEST(MatJoin, Modes) {
  const twoarray a = {{1, 2}, {3, 4}};
  const std::vector<JoinCase> cases = {
      {"below", 1, a, {{5, 6, 7}}, {{1, 2, 0}, {3, 4, 0}, {5, 6, 7}}},
      {"beside", 2, a, {{5}}, {{1, 2, 5}, {3, 4, 0}}},
      {"diagonal", 3, a, {{5}}, {{1, 2, 0}, {3, 4, 0}, {0, 0, 5}}},
      {"empty A", 1, {}, {{5}}, {{5}}},
      {"empty B", 2, a, {}, a},
      {"unknown mode", 4, a, {{5}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, MatJoin(c.mode, c.a, c.b));
  }
}

}  // namespace
}  // namespace qzv
