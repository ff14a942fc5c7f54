// Manual entry, the reading accessors and the distance re-correction.
#include <gtest/gtest.h>

#include "driver_fixture.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "instrument/theodolite_server.h"

namespace qzv {
namespace {

struct ManualRig {
  ManualRig() : server("manual", false, 3) { server.SetOperator(&op); }
  testing::ScriptedOperator op;
  TTheodoliteServer server;
};

using Inputs = std::deque<std::optional<std::string>>;

TEST(ManualEntry, DirectionIsAskedAgainUntilValid) {
  const struct {
    const char* name;
    Inputs inputs;
    bool ok;
    double storedDms;
    std::size_t prompts;
  } cases[] = {
      {"valid at once", {"123.4530"}, true, 123.4530, 1},
      {"12.6 is no d.ms angle", {"12.6", "12.3000"}, true, 12.3, 2},
      {"letters", {"abc", "1.0000"}, true, 1.0, 2},
      {"cancel stores 0", {std::nullopt}, false, 0, 1},
      {"invalid then cancel", {"12.6", std::nullopt}, false, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualRig rig;
    rig.server.replyValues = {"9", "9", "9"};
    rig.op.inputs = c.inputs;
    EXPECT_EQ(rig.server.AskDirection(), c.ok);
    ASSERT_EQ(rig.server.replyValues.size(), 1u) << "the list starts anew";
    EXPECT_NEAR(StrToFloatX(rig.server.replyValues[0]), DmsToRad(c.storedDms), 1e-10);
    EXPECT_EQ(rig.op.texts.size(), c.prompts);
    EXPECT_EQ(rig.op.captions[0], "手工测量");
    EXPECT_EQ(rig.op.texts[0], "请输入方向值(d.ms)");
  }
}

TEST(ManualEntry, ZenithRangeByFace) {
  const struct {
    const char* name;
    std::uint8_t check;
    Inputs inputs;
    double storedDms;
    std::size_t prompts;
  } cases[] = {
      {"any face", 0, {"270.0000"}, 270, 1},
      {"face right wants 180..360", 1, {"90.0000", "270.0000"}, 270, 2},
      {"face left wants 0..180", 2, {"270.0000", "90.0000"}, 90, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualRig rig;
    rig.server.replyValues = {"1"};
    rig.op.inputs = c.inputs;
    EXPECT_TRUE(rig.server.AskZenith(c.check));
    ASSERT_EQ(rig.server.replyValues.size(), 2u);
    EXPECT_EQ(rig.server.replyValues[0], "1");
    EXPECT_NEAR(StrToFloatX(rig.server.replyValues[1]), DmsToRad(c.storedDms), 1e-10);
    EXPECT_EQ(rig.op.texts.size(), c.prompts);
    EXPECT_EQ(rig.op.texts[0], "请输入天顶距(d.ms)");
  }
}

TEST(ManualEntry, SlopeDistanceMustBeANonNegativeNumber) {
  const struct {
    const char* name;
    Inputs inputs;
    bool ok;
    std::string stored;
    std::size_t prompts;
  } cases[] = {
      {"as typed", {"123.4560"}, true, "123.4560", 1},
      {"negative asked again", {"-1", "12.5"}, true, "12.5", 2},
      {"text asked again", {"12,5m", "12.5"}, true, "12.5", 2},
      {"cancel", {std::nullopt}, false, "0", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualRig rig;
    rig.op.inputs = c.inputs;
    EXPECT_EQ(rig.server.AskSlopeDistance(), c.ok);
    ASSERT_EQ(rig.server.replyValues.size(), 3u);
    EXPECT_EQ(rig.server.replyValues[2], c.stored);
    EXPECT_EQ(rig.op.texts.size(), c.prompts);
    EXPECT_EQ(rig.op.texts[0], "请输入斜距(m)");
  }
}

TEST(ManualEntry, MeasuringModeZeroAsksInsteadOfMeasuring) {
  ManualRig rig;
  rig.server.measureMode = 0;
  rig.op.inputs = {"10.3000", "91.0000", "55.5"};
  EXPECT_TRUE(rig.server.MeasureAnglesOrAsk());
  EXPECT_TRUE(rig.server.MeasureDistanceOrAsk());
  // d.ms readings compared as degrees (91° may read back as 90.595999…);
  // ten decimals of radians hold an angle to 3e-9°.
  EXPECT_NEAR(DmsToDeg(rig.server.LastHz()), DmsToDeg(10.3), 1e-8);
  EXPECT_NEAR(DmsToDeg(rig.server.LastV()), 91.0, 1e-8);
  EXPECT_EQ(rig.server.LastSlopeDistanceText(false), "55.5000");
}

TEST(Readings, SlopeDistanceWithPrismConstants) {
  const struct {
    StringList values;
    double additive, scale;
    bool corrected;
    double expected;
    const char* text;
  } cases[] = {
      {{"0", "0", "100"}, 2, 10, true, 100.003, "100.0030"},
      {{"0", "0", "100"}, 2, 10, false, 100, "100.0000"},
      {{"0", "0"}, 2, 10, true, 0, ""},
  };
  for (const auto& c : cases) {
    TTheodoliteServer s("x", false, 3);
    s.replyValues = c.values;
    s.SetPrismConstants(c.additive, c.scale);
    EXPECT_NEAR(s.LastSlopeDistance(c.corrected), c.expected, 1e-12);
    EXPECT_EQ(s.LastSlopeDistanceText(c.corrected), c.text);
  }
}

TEST(Readings, AnglesOnlyWithEnoughItems) {
  TTheodoliteServer s("x", false, 3);
  EXPECT_EQ(s.LastHz(), 0.0);
  s.replyValues = {FormatNum(12, 10, DmsToRad(45.3))};
  EXPECT_NEAR(DmsToDeg(s.LastHz()), DmsToDeg(45.3), 1e-8);
  EXPECT_EQ(s.LastV(), 0.0);
}

TEST(Readings, PlainInterfaceObjectHasNoProtocol) {
  TTheodoliteServer s("x", false, 3);
  EXPECT_EQ(s.measureMode, 0);
  EXPECT_EQ(s.atmConstant, 280);
  EXPECT_EQ(s.atmPressureFactor, 3876);
  EXPECT_FALSE(s.MeasureAngles());
  EXPECT_FALSE(s.TurnTo(1, 0, 0));
  EXPECT_FALSE(s.Disconnect());
}

TEST(AtmosphericRecorrection, Values) {
  EXPECT_EQ(AtmosphericRecorrection(3891, 20, 1013.25f, 123.456, 20, 1013.25f), 123.456);
  // 10 hPa more at 20 °C: about 2.6 ppm for a factor of 3891.
  const double p1 = 1023.25 / (1 + 20 / 273.16);
  const double p0 = 1013.25 / (1 + 20 / 273.16);
  const double ppm = (p1 - p0) * 0.3891 * 760 / 1013.25;
  EXPECT_NEAR(AtmosphericRecorrection(3891, 20, 1023.25f, 1000, 20, 1013.25f), 1000 + ppm * 1e-3, 1e-9);
  EXPECT_NEAR(ppm, 2.72, 0.01);
}

}  // namespace
}  // namespace qzv
