#include "network/adjust_cal.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "foundation/matrix.h"
#include "network/net_adjust.h"
#include "network/robust.h"

namespace qzv {
namespace {

// Straight line y = p0 + p1·x through observed points (x exact, y observed).
class TlineFit : public TadjustCal {
 public:
  TlineFit(onearray xs, onearray ys, double sigma) : xs_(std::move(xs)), ys_(std::move(ys)), sigma_(sigma) {
    Params = {&p[0], &p[1]};
    weightMode = 2;
  }
  void PrepareWeights() override {
    const std::size_t count = xs_.size();
    const int rows = static_cast<int>(count);
    A = MatZero(rows, 2);
    L = MatZero(rows, 1);
    if (D.empty()) {
      D = MatZero(rows, rows);
      for (std::size_t i = 0; i < count; ++i) {
        D[i][i] = sigma_ * sigma_;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      A[i] = {1.0, xs_[i]};
      L[i][0] = ys_[i] - (p[0] + p[1] * xs_[i]);
    }
    TadjustCal::PrepareWeights();
    weightsReady = true;
  }
  void LoadData() override {}
  int HeaderLineCount() const override { return 0; }
  double p[2] = {0, 0};

 private:
  onearray xs_, ys_;
  double sigma_;
};

TEST(AdjustCal, SolveWithoutConstraintsIsTheLeastSquaresLine) {
  TlineFit fit({0, 1, 2, 3, 4}, {1.1, 2.9, 5.2, 6.8, 9.1}, 1.0);
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  Eigen::MatrixXd a(5, 2);
  Eigen::VectorXd y(5);
  for (int i = 0; i < 5; ++i) {
    a(i, 0) = 1;
    a(i, 1) = i;
  }
  y << 1.1, 2.9, 5.2, 6.8, 9.1;
  const Eigen::VectorXd expected = (a.transpose() * a).ldlt().solve(a.transpose() * y);
  EXPECT_NEAR(fit.p[0], expected(0), 1e-9);
  EXPECT_NEAR(fit.p[1], expected(1), 1e-9);
  EXPECT_EQ(fit.r, 3);
  EXPECT_EQ(fit.s, 0);
  const Eigen::VectorXd v = a * expected - y;
  EXPECT_NEAR(fit.sigma0Post, std::sqrt(v.squaredNorm() / 3), 1e-9);
  ASSERT_EQ(fit.CofactorUnknowns().size(), 2u);
  const Eigen::MatrixXd q = (a.transpose() * a).inverse();
  EXPECT_NEAR(fit.CofactorUnknowns()[1][1], q(1, 1), 1e-12);
  const twoarray qvv = fit.CofactorResiduals();
  ASSERT_EQ(qvv.size(), 5u);
  EXPECT_NEAR(qvv[0][0], 1.0 - (a.row(0) * q * a.row(0).transpose())(0, 0), 1e-12);
}

TEST(AdjustCal, ConstraintHoldsTheSlope) {
  TlineFit fit({0, 1, 2, 3}, {0.2, 2.1, 3.9, 6.2}, 1.0);
  fit.C = {{0, 1}};
  fit.W = {{2.0}};
  fit.PrepareWeights();
  fit.Solve(true);
  ASSERT_EQ(fit.status, 1);
  EXPECT_EQ(fit.s, 1);
  EXPECT_EQ(fit.r, 3);
  EXPECT_NEAR(fit.p[1], 2.0, 1e-12);
  EXPECT_NEAR(fit.p[0], (0.2 + 2.1 + 3.9 + 6.2 - 2.0 * 6) / 4, 1e-12);
}

TEST(AdjustCal, NoRedundancyKeepsTheAPrioriErrorAndOpenBounds) {
  TlineFit fit({0, 1}, {1, 3}, 1.0);
  fit.sigma0 = 1.0;
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  EXPECT_EQ(fit.r, 0);
  EXPECT_EQ(fit.sigma0Post, fit.sigma0);
  EXPECT_FALSE(std::isfinite(fit.sigmaHigh));
  EXPECT_FALSE(std::isfinite(fit.sigmaLow));
}

TEST(AdjustCal, SingularSystemFails) {
  TlineFit fit({2, 2, 2}, {1, 2, 3}, 1.0);
  fit.PrepareWeights();
  fit.Solve(false);
  EXPECT_EQ(fit.status, -1);
  EXPECT_TRUE(fit.CofactorUnknowns().empty());
}

TEST(AdjustCal, ChiSquareTableSpotsAndApproximation) {
  struct Case {
    const char* name;
    bool upper;
    int r;
    double expected;
  } cases[] = {
      {"lower 1", false, 1, 0.001},
      {"lower 2", false, 2, 0.051},
      {"lower 45", false, 45, 28.366},
      {"upper 1", true, 1, 5.024},
      {"upper 2", true, 2, 7.378},
      {"upper 45", true, 45, 65.410},
      {"lower 10", false, 10, 3.247},
      {"upper 20", true, 20, 34.170},
      {"none", true, 0, 0.0},
      {"negative", false, -3, 0.0},
      {"lower 46", false, 46, std::pow(-1.96 + std::sqrt(91.0), 2) / 2},
      {"upper 46", true, 46, std::pow(1.96 + std::sqrt(91.0), 2) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ChiSquareQuantile(c.upper, c.r), c.expected, 1e-9);
  }
}

TEST(AdjustCal, SigmaIntervalUsesTheAPrioriError) {
  TlineFit fit({0}, {0}, 1.0);
  fit.sigma0 = 1.8;
  fit.r = 10;
  const TsigmaBounds bounds = fit.SigmaInterval();
  EXPECT_NEAR(bounds.high, 1.8 * std::sqrt(10 / 3.247), 1e-12);
  EXPECT_NEAR(bounds.low, 1.8 * std::sqrt(10 / 20.483), 1e-12);
}

TEST(AdjustCal, RobustRunFlagsThePlantedOutlierOnly) {
  onearray xs, ys;
  for (int i = 0; i < 12; ++i) {
    xs.push_back(i);
    ys.push_back(2.0 + 0.5 * i + ((i % 3) - 1) * 0.01);
  }
  ys[7] += 0.5;
  TlineFit fit(xs, ys, 0.01);
  fit.robust = true;
  fit.weightFunction = 2;
  fit.critical = 2.0;
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  ASSERT_FALSE(fit.flagged.empty());
  EXPECT_EQ(fit.flagged[0], 7);
  EXPECT_NEAR(fit.p[0], 2.0, 0.02);
  EXPECT_NEAR(fit.p[1], 0.5, 0.003);
  EXPECT_GT(fit.D[7][7], 1e-4 * 10);
}

TEST(Robust, EqualLargestResidualsFlagTheSmallerIndex) {
  onearray variances{1, 1, 1};
  oneArrayInt flagged;
  EXPECT_TRUE(RobustReweight({0.1, 5.0, 5.0}, {1, 1, 1}, 1.0, 2.0, 2, flagged, variances));
  ASSERT_EQ(flagged.size(), 1u);
  EXPECT_EQ(flagged[0], 1);
  EXPECT_NEAR(variances[1], std::exp(24.0), 1e-3);
  EXPECT_EQ(variances[2], 1.0);
}

TEST(Robust, FlaggedObservationKeepsBeingDownWeighted) {
  onearray variances{1, 1};
  oneArrayInt flagged{0};
  EXPECT_TRUE(RobustReweight({3.0, 2.5}, {1, 1}, 1.0, 2.0, 3, flagged, variances));
  EXPECT_NEAR(variances[0], 3.0, 1e-12);
  EXPECT_NEAR(variances[1], 2.5, 1e-12);
  EXPECT_EQ(flagged, (oneArrayInt{0, 1}));
}

TEST(Robust, DownWeightingFunctions) {
  struct Case {
    const char* name;
    int kind;
    double w;
    double expected;
  } cases[] = {
      {"inverse square", 1, 2.0, 0.25}, {"inverse", 3, 4.0, 0.25},
      {"kind 4 below 3", 4, 2.0, 0.5},  {"kind 4 at 3", 4, 3.0, 1e-6},
      {"exp", 2, 2.0, std::exp(-3.0)},  {"other acts as 2", 9, 2.0, std::exp(-3.0)},
      {"exp at zero", 2, 0.0, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DownWeightFactor(c.kind, c.w), c.expected, 1e-15);
  }
}

TEST(AdjustCal, InputDataTexts) {
  TlineFit fit({0}, {0}, 1.0);
  fit.inputs = {{1, 45.3015, "A-B"}, {2, 123.45678, "A-B"}, {3, 1.5, "A-B"}, {5, 89.5959, "A-B"},
                {7, 100.0, "P1"},    {8, 200.5, "P1"},      {42, 1.25, "Q"}};
  struct Case {
    int index;
    bool withValue;
    std::string expected;
  } cases[] = {
      {0, true, "方向值(A-B)45.301500(dms)"}, {1, true, "平距(A-B)123.4568m"},
      {2, true, "高差(A-B)1.5000m"},          {3, true, "天顶距(A-B)89.595900(dms)"},
      {4, true, "P1的X坐标100.0000m"},        {5, false, "P1的Y坐标"},
      {6, true, "未知类型数据Q1.25"},         {9, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(fit.InputDataText(c.index, c.withValue), c.expected);
  }
  fit.flagged = {5, 4};
  EXPECT_EQ(fit.FlaggedObservationTexts(false), (StringList{"P1的Y坐标", "P1的X坐标"}));
  EXPECT_EQ(DataTypeName(10), "天顶距");
  EXPECT_EQ(DataTypeName(0), "未知数据");
}

class TnamesOnly : public TNetAdjust {
 public:
  void SetDefaults() override {}
  void PrepareNames() override {}
  void ParseObservations() override {}
  int ApproximateCoordinates() override { return 0; }
  void FormEquations() override {}
  void Adjust() override {}
  void LoadData() override {}
  int HeaderLineCount() const override { return 0; }
};

TEST(NetAdjust, SplitKnownUnknownPutsKnownPointsLast) {
  TnamesOnly net;
  EXPECT_EQ(net.critical, 1.5);
  net.names = {"D", "B", "A", "C"};
  EXPECT_EQ(net.SplitKnownUnknown({"C", "X", "A"}), 2);
  EXPECT_EQ(net.names, (StringList{"B", "D", "A", "C"}));
  EXPECT_EQ(net.pointCount, 4);
  EXPECT_EQ(net.knownCount, 2);
  EXPECT_EQ(net.IndexOfPoint("c"), 3);
  EXPECT_EQ(net.IndexOfPoint("X"), -1);
}

}  // namespace
}  // namespace qzv
