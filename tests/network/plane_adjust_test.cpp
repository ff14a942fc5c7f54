#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <map>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "network/net_results.h"
#include "network/plane_net.h"
#include "synthetic_network.h"

namespace qzv {
namespace {

using testing::TrueDistance;
using testing::TsyntheticNetwork;

// A grid of points, each a station observing its neighbours within reach
// by direction and distance; two corners known.
TsyntheticNetwork Grid(int rows, int cols, double noiseDir, double noiseDist, unsigned seed) {
  TsyntheticNetwork net;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      const double jitter = std::round(7000.0 * std::sin(3.1 * i + 1.7 * j)) / 1000.0;  // whole mm
      net.points.push_back({"G" + std::to_string(i) + "_" + std::to_string(j), 3000 + 400.0 * i + jitter,
                            5000 + 450.0 * j - jitter});
    }
  }
  net.known = {net.points.front().name, net.points.back().name};
  for (const auto& s : net.points) {
    testing::TsyntheticStation st{s.name, {}};
    for (const auto& t : net.points) {
      if (&s != &t && TrueDistance(s, t) < 700) {
        st.targets.push_back(t.name);
      }
    }
    net.stations.push_back(st);
  }
  net.dirNoise = noiseDir;
  net.distNoise = noiseDist;
  net.seed = seed;
  return net;
}

struct TsolvedPoint {
  double x = 0, y = 0;
  double mx = 0, my = 0;  // mm
};

// Gauss–Newton on the observations of the network text, written here with
// dense Eigen matrices: unknowns x, y (m) of the new points and one
// orientation per direction set; weights 1/σ² in radians and metres.
std::map<std::string, TsolvedPoint> IndependentSolve(const StringList& text, const TsyntheticNetwork& truth) {
  const StringList header = SplitText(text[0], ",");
  const double dirSigma = StrToFloatX(header[0]) / kSecondsPerRadian;
  const double distA = StrToFloatX(header[1]), distB = StrToFloatX(header[2]);
  std::map<std::string, int> unknown;
  std::map<std::string, std::pair<double, double>> position;
  for (const auto& p : truth.points) {
    position[p.name] = {p.x, p.y};
    if (std::find(truth.known.begin(), truth.known.end(), p.name) == truth.known.end()) {
      const int index = static_cast<int>(unknown.size());
      unknown[p.name] = index;
    }
  }
  struct Obs {
    bool direction;
    std::string from, to;
    double value;
    double sigma;
    int set;
  };
  std::vector<Obs> obs;
  std::string station;
  int sets = -1;
  for (std::size_t i = 1 + truth.known.size(); i < text.size(); ++i) {
    const StringList f = SplitText(text[i], ",");
    if (f.size() == 1) {
      station = f[0];
      ++sets;
      continue;
    }
    const double v = StrToFloatX(f[2]);
    if (f[1] == "L") {
      obs.push_back({true, station, f[0], DmsToRad(v), dirSigma, sets});
    } else {
      obs.push_back({false, station, f[0], v, std::hypot(distA, distB * v / 1000) / 1000, -1});
    }
  }
  // Distances observed from both ends enter as their weighted mean, as the
  // network text is read.
  std::vector<Obs> merged;
  for (const Obs& o : obs) {
    if (o.direction) {
      merged.push_back(o);
      continue;
    }
    bool found = false;
    for (Obs& m : merged) {
      if (!m.direction && ((m.from == o.from && m.to == o.to) || (m.from == o.to && m.to == o.from))) {
        const double w1 = 1 / (m.sigma * m.sigma), w2 = 1 / (o.sigma * o.sigma);
        m.value = (m.value * w1 + o.value * w2) / (w1 + w2);
        m.sigma = std::sqrt(1 / (w1 + w2));
        found = true;
      }
    }
    if (!found) {
      merged.push_back(o);
    }
  }
  obs = merged;
  const int t = 2 * static_cast<int>(unknown.size()) + sets + 1;
  Eigen::VectorXd orientation = Eigen::VectorXd::Zero(sets + 1);
  for (const Obs& o : obs) {
    if (o.direction) {  // start from the first direction of each set
      const auto& a = position[o.from];
      const auto& b = position[o.to];
      if (orientation(o.set) == 0) {
        orientation(o.set) = std::atan2(b.second - a.second, b.first - a.first) - o.value;
      }
    }
  }
  Eigen::MatrixXd q;
  double sigma0 = 0;
  for (int iteration = 0; iteration < 10; ++iteration) {
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<int>(obs.size()), t);
    Eigen::VectorXd l(static_cast<int>(obs.size()));
    Eigen::VectorXd p(static_cast<int>(obs.size()));
    for (std::size_t k = 0; k < obs.size(); ++k) {
      const Obs& o = obs[k];
      const auto& s = position[o.from];
      const auto& e = position[o.to];
      const double dx = e.first - s.first, dy = e.second - s.second;
      const double d = std::hypot(dx, dy);
      const int row = static_cast<int>(k);
      auto put = [&](const std::string& name, double cx, double cy) {
        const auto it = unknown.find(name);
        if (it != unknown.end()) {
          a(row, 2 * it->second) += cx;
          a(row, 2 * it->second + 1) += cy;
        }
      };
      if (o.direction) {
        put(o.from, dy / (d * d), -dx / (d * d));
        put(o.to, -dy / (d * d), dx / (d * d));
        a(row, 2 * static_cast<int>(unknown.size()) + o.set) = -1;
        l(row) = std::remainder(o.value + orientation(o.set) - std::atan2(dy, dx), kTwoPi);
      } else {
        put(o.from, -dx / d, -dy / d);
        put(o.to, dx / d, dy / d);
        l(row) = o.value - d;
      }
      p(row) = 1 / (o.sigma * o.sigma);
    }
    const Eigen::MatrixXd n = a.transpose() * p.asDiagonal() * a;
    const Eigen::VectorXd x = n.ldlt().solve(a.transpose() * p.asDiagonal() * l);
    for (const auto& [name, index] : unknown) {
      position[name].first += x(2 * index);
      position[name].second += x(2 * index + 1);
    }
    orientation += x.tail(sets + 1);
    q = n.inverse();
    const Eigen::VectorXd v = a * x - l;
    sigma0 = std::sqrt(v.dot(p.asDiagonal() * v) / (static_cast<double>(obs.size()) - t));
    if (x.cwiseAbs().maxCoeff() < 1e-12) {
      break;
    }
  }
  std::map<std::string, TsolvedPoint> result;
  for (const auto& [name, index] : unknown) {
    // Covariance with the a-posteriori variance factor (σ0 relative to 1).
    result[name] = {position[name].first, position[name].second,
                    sigma0 * std::sqrt(q(2 * index, 2 * index)) * 1000,
                    sigma0 * std::sqrt(q(2 * index + 1, 2 * index + 1)) * 1000};
  }
  return result;
}

TEST(PlaneAdjust, ExactObservationsReturnTheTruth) {
  const TsyntheticNetwork truth = Grid(3, 4, 0, 0, 1);
  TplaneNetAdjust net(truth.Text());
  net.Adjust();
  ASSERT_EQ(net.status, 1) << (net.report.empty() ? "" : net.report[0]);
  for (int p = 0; p < net.pointCount; ++p) {
    SCOPED_TRACE(net.names[p]);
    EXPECT_NEAR(net.coordinates[2 * p], truth.Point(net.names[p]).x, 1e-5);
    EXPECT_NEAR(net.coordinates[2 * p + 1], truth.Point(net.names[p]).y, 1e-5);
  }
  EXPECT_LT(net.sigma0Post, 0.05);
  EXPECT_EQ(net.t, 2 * 10 + 12);
}

// A 12 km open strip known only at its start: well determined, though its
// pivots span 17 powers of ten (orientations against coordinates).
TEST(PlaneAdjust, LongOpenStripIsSolved) {
  const TsyntheticNetwork truth = testing::Strip(300);
  TplaneNetAdjust net(truth.Text());
  net.Adjust();
  ASSERT_EQ(net.status, 1) << (net.report.empty() ? "" : net.report.back());
  ASSERT_GT(net.t, 400) << "the sparse solver is meant";
  for (int p = 0; p < net.unknownPoints; ++p) {
    SCOPED_TRACE(net.names[p]);
    EXPECT_NEAR(net.coordinates[2 * p], truth.Point(net.names[p]).x, 1e-3);
    EXPECT_NEAR(net.coordinates[2 * p + 1], truth.Point(net.names[p]).y, 1e-3);
  }
}

TEST(PlaneAdjust, NoisyNetworkMatchesAnIndependentDenseSolve) {
  const TsyntheticNetwork truth = Grid(3, 4, 1.8, 2.0, 7);
  const StringList text = truth.Text();
  TplaneNetAdjust net(text);
  net.coordLimit = 1e-6;
  net.Adjust();
  ASSERT_EQ(net.status, 1);
  const auto expected = IndependentSolve(text, truth);
  const TnetworkResult result = CollectResults(net);
  // The independent solve's σ0 is relative to unit weight 1; the network's
  // unit weight is the direction error.
  for (const TpointResult& p : result.points) {
    if (p.known) {
      continue;
    }
    SCOPED_TRACE(p.name);
    const TsolvedPoint& e = expected.at(p.name);
    EXPECT_NEAR(p.x, e.x, 1e-7);
    EXPECT_NEAR(p.y, e.y, 1e-7);
    EXPECT_NEAR(p.mx, e.mx, 1e-6 + 1e-6 * e.mx);
    EXPECT_NEAR(p.my, e.my, 1e-6 + 1e-6 * e.my);
    EXPECT_GE(p.ellipseA, p.ellipseB);
    EXPECT_NEAR(p.ellipseA * p.ellipseA + p.ellipseB * p.ellipseB, p.mx * p.mx + p.my * p.my, 1e-9);
  }
}

TEST(PlaneAdjust, SparseAndDensePathsAgree) {
  const TsyntheticNetwork truth = Grid(5, 5, 1.5, 2.0, 3);
  TplaneNetAdjust dense(truth.Text());
  dense.solverKind = TsolverKind::dense;
  dense.coordLimit = 1e-6;
  dense.Adjust();
  TplaneNetAdjust sparse(truth.Text());
  sparse.solverKind = TsolverKind::sparse;
  sparse.coordLimit = 1e-6;
  sparse.Adjust();
  ASSERT_EQ(dense.status, 1);
  ASSERT_EQ(sparse.status, 1);
  EXPECT_TRUE(dense.SolvedDense());
  EXPECT_FALSE(sparse.SolvedDense());
  for (std::size_t i = 0; i < dense.coordinates.size(); ++i) {
    EXPECT_NEAR(dense.coordinates[i] * 1000, sparse.coordinates[i] * 1000, 1e-6) << i;  // mm
  }
  for (int i = 0; i < 2 * dense.unknownPoints; ++i) {
    EXPECT_NEAR(dense.CofactorOf(i, i), sparse.CofactorOf(i, i), 1e-9 * dense.CofactorOf(i, i)) << i;
    if (i % 2 == 0) {
      EXPECT_NEAR(dense.CofactorOf(i, i + 1), sparse.CofactorOf(i, i + 1), 1e-9 * dense.CofactorOf(i, i))
          << i;
    }
  }
  const onearray qd = dense.ResidualCofactorDiagonal();
  const onearray qs = sparse.ResidualCofactorDiagonal();
  ASSERT_EQ(qd.size(), qs.size());
  for (std::size_t i = 0; i < qd.size(); ++i) {
    EXPECT_NEAR(qd[i], qs[i], 1e-8) << i;
  }
}

TEST(PlaneAdjust, PlantedGrossErrorIsFlagged) {
  TsyntheticNetwork truth = Grid(4, 4, 0.5, 0.5, 11);
  StringList text = truth.Text();
  // Spoil one direction of station G1_1 by 20″.
  std::size_t spoiled = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == "G1_1") {
      spoiled = i + 3;  // second direction of the set
      break;
    }
  }
  ASSERT_EQ(text[spoiled].find(",L,"), text[spoiled].find(','));
  const std::string target = text[spoiled].substr(0, text[spoiled].find(','));
  const double value = StrToFloatX(text[spoiled].substr(text[spoiled].find(",L,") + 3));
  text[spoiled] = target + ",L," + FormatDms(8, RadToDms(DmsToRad(value) + 20 / kSecondsPerRadian));
  TplaneNetAdjust net(text);
  net.robust = true;
  net.weightFunction = 2;
  net.critical = 3.0;
  net.Adjust();
  ASSERT_EQ(net.status, 1);
  ASSERT_FALSE(net.flagged.empty());
  EXPECT_EQ(net.InputDataText(net.flagged[0], false), "方向值(G1_1-" + target + ")");
  const int p = net.IndexOfPoint(target);
  if (p < net.unknownPoints) {
    EXPECT_NEAR(net.coordinates[2 * p], truth.Point(target).x, 0.002);
    EXPECT_NEAR(net.coordinates[2 * p + 1], truth.Point(target).y, 0.002);
  }
  const int station = net.IndexOfPoint("G1_1");
  EXPECT_NEAR(net.coordinates[2 * station], truth.Point("G1_1").x, 0.002);
  EXPECT_NEAR(net.coordinates[2 * station + 1], truth.Point("G1_1").y, 0.002);
  const TnetworkResult result = CollectResults(net);
  EXPECT_TRUE(result.observations[static_cast<std::size_t>(net.flagged[0])].flagged);
}

TEST(PlaneAdjust, InsufficientStartData) {
  struct Case {
    const char* name;
    StringList text;
    int status;
    std::string message;
  } cases[] = {
      {"no known point",
       {"1.8,2,2", "A", "B,L,0", "C,L,45", "B,S,100"},
       -3,
       "没有已知点坐标，起算数据不足。"},
      {"one known point, no azimuth",
       {"1.8,2,2", "A,0,0", "A", "B,L,0", "C,L,45", "B,S,100", "C,S,100"},
       -3,
       "只有一个已知坐标，没有已知方位，起算数据不足。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TplaneNetAdjust net(c.text);
    net.Adjust();
    EXPECT_EQ(net.status, c.status);
    ASSERT_FALSE(net.report.empty());
    EXPECT_EQ(net.report[0], c.message);
  }
}

TEST(PlaneAdjust, OneKnownPointWithObservedAzimuthBecomesAConstraint) {
  TsyntheticNetwork truth;
  truth.points = {{"A", 0, 0}, {"B", 300, 40}, {"C", 120, 280}};
  truth.known = {"A"};
  truth.stations = {{"A", {"B", "C"}}, {"B", {"A", "C"}}, {"C", {"A", "B"}}};
  truth.extraLines = {
      "A",
      "B,A," + FormatDms(8, RadToDms(testing::TrueAzimuth(truth.Point("A"), truth.Point("B")))) + ",1.0"};
  TplaneNetAdjust net(truth.Text());
  net.Adjust();
  ASSERT_EQ(net.status, 1) << (net.report.empty() ? "" : net.report.back());
  EXPECT_EQ(net.fixedAzCount, 1);
  EXPECT_EQ(net.azCount, 0);
  EXPECT_EQ(net.s, 1);
  const int b = net.IndexOfPoint("B");
  EXPECT_NEAR(net.coordinates[2 * b], 300, 1e-5);
  EXPECT_NEAR(net.coordinates[2 * b + 1], 40, 1e-5);
}

TEST(PlaneAdjust, FixedDistanceHolds) {
  TsyntheticNetwork truth = Grid(2, 3, 1.0, 3.0, 5);
  StringList text = truth.Text();
  const std::string from = truth.points[1].name, to = truth.points[4].name;
  text.push_back(from);
  text.push_back(to + ",S,500.000000,0");
  TplaneNetAdjust net(text);
  net.coordLimit = 1e-6;
  net.Adjust();
  ASSERT_EQ(net.status, 1);
  EXPECT_EQ(net.fixedDistCount, 1);
  const int a = net.IndexOfPoint(from), b = net.IndexOfPoint(to);
  EXPECT_NEAR(std::hypot(net.coordinates[2 * a] - net.coordinates[2 * b],
                         net.coordinates[2 * a + 1] - net.coordinates[2 * b + 1]),
              500.0, 1e-6);
}

TEST(PlaneAdjust, WeightMatchingBalancesTheVarianceComponents) {
  const TsyntheticNetwork truth = Grid(4, 4, 1.8, 6.0, 21);
  TplaneNetAdjust net(truth.Text());
  net.matchWeights = true;
  net.Adjust();
  ASSERT_EQ(net.status, 1);
  EXPECT_LT(std::fabs(net.s2dir - net.s2dist) / net.s2dir, 0.05);
  EXPECT_LT(net.distWeightRatio, 1.0);  // distances noisier than their a-priori error
}

TEST(PlaneAdjust, ReportReadsInChinese) {
  const TsyntheticNetwork truth = Grid(2, 3, 1.0, 1.0, 2);
  TplaneNetAdjust net(truth.Text());
  net.Adjust();
  const StringList lines = FormatNetworkReport(CollectResults(net));
  ASSERT_GT(lines.size(), 8u);
  EXPECT_EQ(lines[0], "平面控制网平差报告");
  EXPECT_EQ(lines[1], "状态: 平差完成");
}

}  // namespace
}  // namespace qzv
