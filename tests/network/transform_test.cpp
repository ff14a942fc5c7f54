#include <gtest/gtest.h>

#include <cmath>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "network/compare.h"
#include "network/transform.h"

namespace qzv {
namespace {

const T2DRCdCnvtor kTruth(0, 12.5, -7.25, 0.0, 30.1520);

coor_2s Sources() {
  return {{10, 20}, {-35, 60}, {80, -15}, {55, 45}, {-20, -40}, {5, 95}};
}

coor_2s Targets(const T2DRCdCnvtor& t, const coor_2s& sources) {
  coor_2s out;
  for (const coor_2& s : sources) {
    out.push_back(t.Transform(s));
  }
  return out;
}

TEST(Transform, ConverterKindsAgree) {
  const T2DRCdCnvtor byAngle(0, 1, 2, 50, 30.0);
  const T2DRCdCnvtor byAB(1, 1, 2, byAngle.a, byAngle.b);
  EXPECT_NEAR(byAB.scalePpm, 50, 1e-6);
  EXPECT_NEAR(DmsToRad(byAB.rotation), DmsToRad(30.0), 1e-12);
  const coor_2 p = byAngle.Transform({100, 0});
  EXPECT_NEAR(p.x, 1 + 100 * (1 + 50e-6) * std::cos(DmsToRad(30)), 1e-9);
  EXPECT_NEAR(p.y, 2 + 100 * (1 + 50e-6) * std::sin(DmsToRad(30)), 1e-9);
}

TEST(Transform, TwoPointsFixedScaleHasOneRedundancy) {
  T2DCnvtParam fit;
  fit.sources = {Sources()[0], Sources()[1]};
  fit.targets = Targets(kTruth, fit.sources);
  fit.sigma0 = 0.001;
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  EXPECT_EQ(fit.r, 1);
  EXPECT_NEAR(fit.resultDx, 12.5, 1e-6);
  EXPECT_NEAR(fit.resultDy, -7.25, 1e-6);
  EXPECT_NEAR(fit.resultScalePpm, 0.0, 1e-3);
  EXPECT_NEAR(DmsToRad(fit.resultRotation), DmsToRad(30.1520), 1e-9);
}

TEST(Transform, FreeScaleRecoversTheScale) {
  const T2DRCdCnvtor scaled(0, -3, 4, 250.0, 350.0);
  T2DCnvtParam fit;
  fit.sources = Sources();
  fit.targets = Targets(scaled, fit.sources);
  fit.freeScale = true;
  fit.sigma0 = 0.001;
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  EXPECT_EQ(fit.r, 12 - 4);
  EXPECT_NEAR(fit.resultScalePpm, 250.0, 1e-4);
  EXPECT_NEAR(AngleDifference(DmsToRad(fit.resultRotation), DmsToRad(350.0)), 0.0, 1e-10);
  EXPECT_NEAR(fit.resultSigma, 0.0, 1e-8);
}

TEST(Transform, InputTextAndGrossErrorIsFlagged) {
  coor_2s targets = Targets(kTruth, Sources());
  targets[3].y += 0.050;
  T2DCnvtParam fit;
  fit.lines = {"0.001,0,2,2"};
  const char* names[] = {"P1", "P2", "P3", "P4", "P5", "P6"};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    fit.lines.push_back(std::string(names[i]) + "," + std::to_string(targets[i].x) + "," +
                        std::to_string(targets[i].y) + "," + std::to_string(Sources()[i].x) + "," +
                        std::to_string(Sources()[i].y));
  }
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  EXPECT_TRUE(fit.robust);
  ASSERT_FALSE(fit.flagged.empty());
  EXPECT_EQ(fit.flagged[0], 7);  // Y of P4
  EXPECT_EQ(fit.FlaggedObservationTexts(false)[0], "P4的Y坐标");
  const coor_2 moved = fit.MakeConverter().Transform(Sources()[0]);
  EXPECT_NEAR(moved.x, targets[0].x, 0.002);
  EXPECT_NEAR(moved.y, targets[0].y, 0.002);
}

// A point line with an unreadable coordinate is reported and left out,
// not read as a point at 0.
TEST(Transform, UnreadablePointLineIsReportedAndSkipped) {
  const coor_2s targets = Targets(kTruth, Sources());
  T2DCnvtParam fit;
  fit.lines = {"0.001,1,0,2"};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    fit.lines.push_back("P" + std::to_string(i) + "," + FormatNum(12, 6, targets[i].x) + "," +
                        FormatNum(12, 6, targets[i].y) + "," + FormatNum(12, 6, Sources()[i].x) + "," +
                        FormatNum(12, 6, Sources()[i].y));
  }
  fit.lines[4] = "P3,x," + FormatNum(12, 6, targets[3].y) + ",1,2";
  fit.Run();
  ASSERT_EQ(fit.status, 1);
  EXPECT_EQ(fit.pairCount, 5);
  ASSERT_EQ(fit.report.size(), 1u);
  EXPECT_EQ(fit.report[0].rfind("第5行坐标无法读取，已舍去: P3,x,", 0), 0u) << fit.report[0];
  EXPECT_NEAR(fit.resultSigma, 0.0, 1e-6);
  EXPECT_NEAR(fit.resultDx, kTruth.dx, 1e-6);
  EXPECT_NEAR(fit.resultDy, kTruth.dy, 1e-6);
}

// After the robust steps the fitted parameters still carry the sources
// onto the targets up to exactly the residuals of the last solution, also
// when the first solution already converged.
TEST(Transform, RobustStepsKeepParametersAndResidualsConsistent) {
  const T2DRCdCnvtor truth(0, 12.5, -7.25, 0.0, 170.1520);
  const coor_2s sources = {{10, 20}, {-35, 60}, {80, -15}, {55, 45}, {-20, -40}, {5, 95}, {30, -70}};
  const double noise[][2] = {{2e-5, -1e-5}, {-1e-5, 2e-5}, {1e-4, 2e-4}, {-4e-4, -1e-4},
                             {3e-4, 0},     {0, -4e-4},    {2e-4, 3e-4}};
  for (const bool freeScale : {false, true}) {
    SCOPED_TRACE(freeScale ? "free scale" : "fixed scale");
    T2DCnvtParam fit;
    fit.sources = sources;
    fit.targets = Targets(truth, sources);
    for (std::size_t i = 0; i < fit.targets.size(); ++i) {
      fit.targets[i].x += noise[i][0];
      fit.targets[i].y += noise[i][1];
    }
    fit.targets[3].y += 0.020;
    fit.sigma0 = 0.0005;
    fit.freeScale = freeScale;
    fit.robust = true;
    fit.weightFunction = 2;
    fit.critical = 2;
    fit.Run();
    ASSERT_EQ(fit.status, 1);
    ASSERT_FALSE(fit.flagged.empty());
    const T2DRCdCnvtor converter = fit.MakeConverter();
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const coor_2 moved = converter.Transform(sources[i]);
      EXPECT_NEAR((fit.targets[i].x - moved.x) * 1000, -fit.V[2 * i][0] * 1000, 1e-4) << "point " << i;
      EXPECT_NEAR((fit.targets[i].y - moved.y) * 1000, -fit.V[2 * i + 1][0] * 1000, 1e-4) << "point " << i;
    }
  }
}

TGSIPoints Named(const coor_2s& points, const std::vector<std::string>& names) {
  TGSIPoints out;
  for (std::size_t i = 0; i < points.size() && i < names.size(); ++i) {
    TGSIPoint p;
    p.name = names[i];
    p.x = points[i].x;
    p.y = points[i].y;
    out.push_back(p);
  }
  return out;
}

TEST(CompareStations, CommonPointsDifferencesAndMemo) {
  const coor_2s that = Sources();
  coor_2s here = Targets(kTruth, that);
  here[2].x += 0.030;
  const TGSIPoints thisPoints = Named(here, {"A", "B", "C", "D", "E", "F"});
  // The last point has another name in "that": only exact matches count.
  const TGSIPoints thatRenamed = Named(that, {"A", "B", "C", "D", "E", "f"});
  const TcompareResult result = CompareStations(thisPoints, thatRenamed, 1.0, true);
  ASSERT_TRUE(result.estimated) << result.message;
  ASSERT_EQ(result.rows.size(), 5u);
  EXPECT_EQ(result.inputText[0], "0.001000,0,2,2");
  EXPECT_EQ(result.rows[2].name, "C");
  EXPECT_NEAR(result.rows[2].dX, -0.030, 0.003);
  EXPECT_NEAR(result.rows[0].dX, 0.0, 0.003);
  ASSERT_GE(result.memo.size(), 3u);
  EXPECT_EQ(result.memo[0].rfind("中误差:", 0), 0u);
  EXPECT_EQ(result.memo[1], "有粗差:");
  EXPECT_EQ(result.memo[2], "C的X坐标80.0000m");
}

TEST(CompareStations, FewerThanTwoCommonPoints) {
  const TGSIPoints a = Named({{0, 0}, {1, 1}}, {"A", "B"});
  const TGSIPoints b = Named({{0, 0}, {1, 1}}, {"A", "b"});
  const TcompareResult result = CompareStations(a, b, 1.0, false);
  EXPECT_FALSE(result.estimated);
  EXPECT_EQ(result.message, "公共点少于2个，无法比较");
}

}  // namespace
}  // namespace qzv
