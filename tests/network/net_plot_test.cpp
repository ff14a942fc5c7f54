#include <gtest/gtest.h>

#include "network/net_plot.h"

namespace qzv {
namespace {

TnetworkResult Result() {
  TnetworkResult r;
  r.status = 1;
  TpointResult c{"C-1", false, 800, 1000, 1, 1, 1.4, 3.0, 1.0, 0.5};
  TpointResult a{"A", true, 0, 0};
  TpointResult b{"B", true, 0, 1000};
  r.points = {c, a, b};
  // Directions both ways and a distance along C-1–A; one flagged along B–C-1.
  r.observations = {{1, "A-C-1", 0, 0, 0, false}, {1, "C-1-A", 0, 0, 0, false}, {2, "A-C-1", 0, 0, 0, false},
                    {1, "B-C-1", 0, 0, 0, false}, {2, "C-1-B", 0, 0, 0, true},  {1, "A-X", 0, 0, 0, false},
                    {11, "A-B", 0, 0, 0, false}};
  return r;
}

TEST(PlotOfResult, EachLineOnceFlaggedWhenAnyObservationIs) {
  const TnetworkPlot plot = PlotOfResult(Result());
  ASSERT_EQ(plot.points.size(), 3u);
  EXPECT_EQ(plot.points[0].name, "C-1");
  EXPECT_FALSE(plot.points[0].known);
  ASSERT_EQ(plot.lines.size(), 2u);  // A-X names no point, the azimuth is no line
  EXPECT_EQ(plot.lines[0].from, 0);
  EXPECT_EQ(plot.lines[0].to, 1);
  EXPECT_FALSE(plot.lines[0].flagged);
  EXPECT_EQ(plot.lines[1].from, 0);
  EXPECT_EQ(plot.lines[1].to, 2);
  EXPECT_TRUE(plot.lines[1].flagged);
  EXPECT_DOUBLE_EQ(plot.minX, 0);
  EXPECT_DOUBLE_EQ(plot.maxX, 800);
  EXPECT_DOUBLE_EQ(plot.maxY, 1000);
  EXPECT_DOUBLE_EQ(plot.largestEllipse, 3.0);
}

// 3 mm against 1000 m: a twentieth of the extent is 50 m, 16 667 times the
// axis; the round number below is 10 000.
TEST(EllipseMagnification, RoundNumberBelowTheWantedSize) {
  const TnetworkPlot plot = PlotOfResult(Result());
  EXPECT_DOUBLE_EQ(EllipseMagnification(plot, 0.05), 10000);
  EXPECT_DOUBLE_EQ(EllipseMagnification(plot, 0.1), 20000);
  EXPECT_DOUBLE_EQ(EllipseMagnification(TnetworkPlot{}, 0.05), 1);
}

}  // namespace
}  // namespace qzv
