#include <gtest/gtest.h>

#include "network/plane_net.h"
#include "network/questions.h"
#include "synthetic_network.h"

namespace qzv {
namespace {

testing::TsyntheticNetwork Triangle() {
  testing::TsyntheticNetwork net;
  net.points = {{"A", 0, 0}, {"B", 400, 30}, {"C", 180, 350}, {"D", 260, 160}};
  net.known = {"A", "B"};
  net.stations = {{"A", {"B", "C", "D"}}, {"B", {"A", "C", "D"}}, {"C", {"A", "B", "D"}}};
  net.dirNoise = 1.0;
  net.distNoise = 2.0;
  return net;
}

TEST(AdjustQuestions, IterationCapAsksAndNoStopsIterating) {
  TplaneNetAdjust net(Triangle().Text());
  TfixedAnswer no(false);
  net.asker = &no;
  net.maxCoordIterations = 0;
  net.coordLimit = 0;  // never converged
  net.Adjust();
  ASSERT_EQ(no.asked.size(), 1u);
  EXPECT_EQ(no.asked[0].rfind("坐标迭代次数已超过0次，坐标差达到：", 0), 0u) << no.asked[0];
  EXPECT_NE(no.asked[0].find("mm。\n是否继续迭代？"), std::string::npos);
  EXPECT_EQ(net.status, 1);
  EXPECT_FALSE(net.coordinatesConverged);
  EXPECT_EQ(net.iteration, 1);
}

TEST(AdjustQuestions, YesKeepsIterating) {
  TplaneNetAdjust net(Triangle().Text());
  TfixedAnswer yes(true);
  net.asker = &yes;
  net.maxCoordIterations = 1;
  net.coordLimit = 1e-6;
  net.Adjust();
  EXPECT_EQ(net.status, 1);
  EXPECT_TRUE(net.coordinatesConverged);
  EXPECT_GE(net.iteration, 2);
}

TEST(AdjustQuestions, ConvergenceLimitIsInclusive) {
  TplaneNetAdjust net(Triangle().Text());
  net.coordLimit = 1e9;  // every correction is within the limit
  net.Adjust();
  EXPECT_EQ(net.status, 1);
  EXPECT_EQ(net.iteration, 1);
}

}  // namespace
}  // namespace qzv
