// The Leica drivers: exact requests of every operation, how replies are
// used, and the questions on time-outs.
#include <gtest/gtest.h>

#include <functional>

#include "driver_fixture.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "instrument/geocom.h"
#include "instrument/leica_tps.h"

namespace qzv {
namespace {

using testing::DriverRig;
using Lines = std::vector<std::string>;

// Replies of a well-behaved instrument pointing at 10° / 90°.
template <typename Driver>
void ScriptInstrument(DriverRig<Driver>& rig) {
  auto& a = rig.script.always;
  a["%R1Q,2107:1"] = "0," + GeoComAngle(DegToRad(10)) + ",1.570796327";
  a["%R1Q,2108:1000,1"] = "1285,0.174532925,1.570796327,0.0000";
  a["%R1Q,2108:3000,1"] = "0,0.174532925,1.570796327,25.4321";
  a["%R1Q,2003:1"] = "0,0.174532925,1.570796327,0,0,0,0,0,0,0";
  a["%R1Q,2026:"] = "0,0";
  a["%R1Q,2021:"] = "0,1";
  a["%R1Q,9019:"] = "0,1";
  a["%R1Q,18006:"] = "0,1";
  a["%R1Q,2009:"] = "0,2000.0000,1000.0000,50.0000,1.5500";
  a["%R1Q,2011:"] = "0,1.8000";
  a["%R1Q,2029:"] = "0,0.0000006580,1013.250,20.00,20.00";
  a["%R1Q,5003:"] = "0,24450";
  a["%R1Q,2082:500,1"] = "0,2001.0000,1001.0000,51.0000,0,2001.0000,1001.0000,51.0000,0";
}

struct TranscriptCase {
  const char* name;
  std::function<void(TTheodoliteServer&)> op;
  Lines tps1000;
  Lines tps1200;  // empty: same as tps1000
};

const TranscriptCase kTranscripts[] = {
    {"MeasureAngles",
     [](TTheodoliteServer& d) { d.MeasureAngles(); },
     {"%R1Q,2008:3,1", "%R1Q,2003:1", "%R1Q,2108:1000,1"},
     {"%R1Q,2108:1000,1"}},
    {"MeasureDistance(1)",
     [](TTheodoliteServer& d) { d.MeasureDistance(1); },
     {"%R1Q,2008:3,1", "%R1Q,2008:1,1", "%R1Q,2108:3000,1"},
     {}},
    {"Measure(angles, distance)",
     [](TTheodoliteServer& d) { d.Measure(true, true, "1"); },
     {"%R1Q,2008:3,1", "%R1Q,2008:1,1", "%R1Q,2108:3000,1", "%R1Q,2008:3,1", "%R1Q,2003:1",
      "%R1Q,2108:1000,1"},
     {"%R1Q,2008:3,1", "%R1Q,2008:1,1", "%R1Q,2108:3000,1", "%R1Q,2108:1000,1"}},
    {"MeasureCoordinates",
     [](TTheodoliteServer& d) { d.MeasureCoordinates(); },
     {"%R1Q,17017:5", "%R1Q,2082:500,1"},
     {}},
    {"GetSlopeDistance", [](TTheodoliteServer& d) { d.GetSlopeDistance(); }, {"%R1Q,2108:3000,1"}, {}},
    {"IsFaceLeft", [](TTheodoliteServer& d) { d.IsFaceLeft(); }, {"%R1Q,2026:"}, {}},
    {"SetFace(left) in face left", [](TTheodoliteServer& d) { d.SetFace(true); }, {"%R1Q,2026:"}, {}},
    {"SetFace(right) in face left",
     [](TTheodoliteServer& d) { d.SetFace(false); },
     {"%R1Q,2026:", "%R1Q,9028:0,0,0"},
     {}},
    {"GetATR", [](TTheodoliteServer& d) { d.GetATR(); }, {"%R1Q,9019:"}, {"%R1Q,18006:"}},
    {"SetATR(on)", [](TTheodoliteServer& d) { d.SetATR(true); }, {"%R1Q,9018:1"}, {"%R1Q,18005:1"}},
    {"SetATR(off)", [](TTheodoliteServer& d) { d.SetATR(false); }, {"%R1Q,9018:0"}, {"%R1Q,18005:0"}},
    {"SwitchPower(on)", [](TTheodoliteServer& d) { d.SwitchPower(true); }, {"%R1Q,111:1"}, {}},
    {"SwitchPower(off)", [](TTheodoliteServer& d) { d.SwitchPower(false); }, {"%R1Q,112:0"}, {}},
    {"TurnTo shorter way",
     [](TTheodoliteServer& d) { d.TurnTo(0, 1.0, 1.5); },
     {"%R1Q,9027:1.000000000,1.500000000,1,0,0"},
     {}},
    {"FineAim",
     [](TTheodoliteServer& d) { d.FineAim(0.08, 0.08); },
     {"%R1Q,2021:", "%R1Q,2107:1", "%R1Q,9037:0.080000,0.080000,0", "%R1Q,2107:1"},
     {"%R1Q,2021:", "%R1Q,2020:2", "%R1Q,2107:1", "%R1Q,9037:0.080000,0.080000,0", "%R1Q,2107:1",
      "%R1Q,2020:1"}},
    {"SearchTarget",
     [](TTheodoliteServer& d) { d.SearchTarget(); },
     {"%R1Q,2008:3,1", "%R1Q,2003:1", "%R1Q,2108:1000,1", "%R1Q,9029:0.1000,0.1000,0"},
     {"%R1Q,2108:1000,1", "%R1Q,9029:0.1000,0.1000,0"}},
    {"ChangeFace", [](TTheodoliteServer& d) { d.ChangeFace(); }, {"%R1Q,9028:0,0,0"}, {}},
    {"SetOrientation",
     [](TTheodoliteServer& d) { d.SetOrientation(kPi / 2); },
     {"%R1Q,2008:3,1", "%R1Q,2113:1.570796327"},
     {}},
    {"GetStation", [](TTheodoliteServer& d) { d.GetStation({}); }, {"%R1Q,2009:"}, {}},
    {"SetStation",
     [](TTheodoliteServer& d) {
       d.SetStation({1000, 2000, 50}, 1.55);
     },
     {"%R1Q,2010:2000.0000,1000.0000,50.0000,1.5500"},
     {}},
    {"GetReflectorHeight", [](TTheodoliteServer& d) { d.GetReflectorHeight(); }, {"%R1Q,2011:"}, {}},
    {"SetReflectorHeight", [](TTheodoliteServer& d) { d.SetReflectorHeight(1.8); }, {"%R1Q,2012:1.8000"}, {}},
    {"SetInstrumentHeight",
     [](TTheodoliteServer& d) { d.SetInstrumentHeight(1.6); },
     {"%R1Q,2009:", "%R1Q,2010:2000.0000,1000.0000,50.0000,1.6000"},
     {}},
    {"GetInstrumentHeight", [](TTheodoliteServer& d) { d.GetInstrumentHeight(); }, {"%R1Q,2009:"}, {}},
    {"SetTargetPoint",
     [](TTheodoliteServer& d) {
       d.SetTargetPoint("P1", {1, 2, 3});
     },
     {},
     {}},
    {"GetAtmosphere", [](TTheodoliteServer& d) { d.GetAtmosphere({}); }, {"%R1Q,2029:"}, {}},
    {"SetAtmosphere",
     [](TTheodoliteServer& d) { d.SetAtmosphere(20, 1013.25); },
     {"%R1Q,2029:", "%R1Q,2028:0.0000006580,1013.250,20.00,20.00"},
     {}},
    {"ReadInstrumentInfo", [](TTheodoliteServer& d) { d.ReadInstrumentInfo(false); }, {"%R1Q,5003:"}, {}},
    {"Initialise",
     [](TTheodoliteServer& d) { d.Initialise(); },
     {"%R1Q,9031:0", "%R1Q,2020:1"},
     {"%R1Q,9031:0"}},
};

template <typename Driver>
void CheckTranscripts(bool isTps1200) {
  for (const TranscriptCase& c : kTranscripts) {
    SCOPED_TRACE(c.name);
    DriverRig<Driver> rig;
    rig.driver.measureMode = 2;
    ScriptInstrument(rig);
    c.op(rig.driver);
    const Lines& expected = isTps1200 && !c.tps1200.empty() ? c.tps1200 : c.tps1000;
    EXPECT_EQ(rig.TakeLines(), expected);
    for (const std::string& bytes : rig.port->written) {
      EXPECT_TRUE(bytes.starts_with("\n%R1Q,") && bytes.ends_with("\r\n")) << bytes;
    }
    EXPECT_TRUE(rig.op.texts.empty()) << "no question when the instrument answers";
  }
}

TEST(LeicaDriver, RequestsOfEveryOperationTps1000) {
  CheckTranscripts<TLeicaTPS1000>(false);
}
TEST(LeicaDriver, RequestsOfEveryOperationTps1200) {
  CheckTranscripts<TLeicaTPS1200>(true);
}

TEST(LeicaDriver, ConstructorDefaults) {
  const TLeicaTPS1200 d("TS30", true, 5);
  EXPECT_EQ(d.turnTime, 1000);
  EXPECT_EQ(d.halfTurnTime, 500);
  EXPECT_EQ(d.distanceWait, 3000);
  EXPECT_EQ(d.atmConstant, 282);
  EXPECT_EQ(d.atmPressureFactor, 3891);
  EXPECT_EQ(d.measureMode, 1);
  EXPECT_EQ(d.requestPrefix, "\n");
  EXPECT_EQ(d.requestSuffix, "\r\n");
  EXPECT_EQ(d.replyTerminator, "\r\n");
}

TEST(LeicaDriver, ReadingsTakenFromReplies) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.measureMode = 2;
  ScriptInstrument(rig);
  rig.driver.SetPrismConstants(2, 10);
  EXPECT_EQ(rig.driver.GetStation({}), (coor_3{1000, 2000, 50}));
  EXPECT_DOUBLE_EQ(rig.driver.GetInstrumentHeight(), 1.55);
  EXPECT_DOUBLE_EQ(rig.driver.GetReflectorHeight(), 1.8);
  EXPECT_EQ(rig.driver.GetAtmosphere({}), (coor_2{20, 1013.25}));
  EXPECT_TRUE(rig.driver.ReadInstrumentInfo(false));
  EXPECT_EQ(rig.driver.serialNo, "24450");
  EXPECT_TRUE(rig.driver.GetATR());
  EXPECT_TRUE(rig.driver.IsFaceLeft());
  EXPECT_NEAR(rig.driver.GetSlopeDistance(), 25.4321 + 0.002 + 25.4321e-5, 1e-9);
  EXPECT_TRUE(rig.driver.MeasureDistance(1));
  EXPECT_EQ(rig.driver.LastSlopeDistanceText(false), "25.4321");
}

TEST(LeicaDriver, NotificationBehindTheFaceReplyTurnsNothing) {
  DriverRig<TLeicaTPS1000> rig;
  rig.port->peer = [](testing::ScriptedPort& p, const std::string& line) {
    if (line == "%R1Q,2026:") {
      p.Deliver("%R1P,0,0:0,0\r\n%N1,0,0:5,17\r\n");
    } else {
      p.Reply("%R1P,0,0:0");
    }
  };
  rig.driver.SetFace(true);
  EXPECT_EQ(rig.TakeLines(), (Lines{"%R1Q,2026:"})) << "face left was read as face right";
}

struct ReplyUseCase {
  const char* name;
  const char* rpcHead;
  std::string body;
  std::function<bool(TTheodoliteServer&)> op;
  bool result;
  std::uint16_t rc;
};

TEST(LeicaDriver, ReturnCodesAndShortReplies) {
  const ReplyUseCase cases[] = {
      {"warning: angles kept, result false", "%R1Q,2108:1000,1", "1284,1.2,1.5,0",
       [](TTheodoliteServer& d) { return d.MeasureAngles(); }, false, 1284},
      {"angles without distance count as angles", "%R1Q,2108:1000,1", "1285,1.2,1.5,0",
       [](TTheodoliteServer& d) { return d.MeasureAngles(); }, true, 1285},
      {"rc 0 without angles is a failure", "%R1Q,2108:1000,1", "0",
       [](TTheodoliteServer& d) { return d.MeasureAngles(); }, false, 65535},
      {"face 1 is not face left", "%R1Q,2026:", "0,1", [](TTheodoliteServer& d) { return d.IsFaceLeft(); },
       false, 0},
      {"face without value is not face left", "%R1Q,2026:", "0",
       [](TTheodoliteServer& d) { return d.IsFaceLeft(); }, false, 65535},
      {"ATR state without value", "%R1Q,9019:", "0", [](TTheodoliteServer& d) { return d.GetATR(); }, false,
       65535},
      {"instrument number without value", "%R1Q,5003:", "0",
       [](TTheodoliteServer& d) { return d.ReadInstrumentInfo(false); }, false, 65535},
      {"coordinates without values", "%R1Q,2082:500,1", "0",
       [](TTheodoliteServer& d) { return d.MeasureCoordinates(); }, false, 65535},
  };
  for (const ReplyUseCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1000> rig;
    rig.driver.serialNo = "old";
    rig.script.always[c.rpcHead] = c.body;
    EXPECT_EQ(c.op(rig.driver), c.result);
    EXPECT_EQ(rig.driver.returnCode, c.rc);
  }
  DriverRig<TLeicaTPS1000> rig;
  rig.script.always["%R1Q,2108:1000,1"] = "1284,1.2,1.5,0";
  rig.driver.MeasureAngles();
  EXPECT_EQ(rig.driver.replyValues, (StringList{"1.2", "1.5", "0"}));
}

// A reply that cannot be a reading is no reply: no values are kept, so
// nothing of it can be read as angles or a distance.
TEST(LeicaDriver, ImplausibleOrForeignRepliesAreNoReply) {
  const struct {
    const char* name;
    std::string line;  // the whole reply line
  } cases[] = {
      {"huge and non-finite angles", "%R1P,0,0:0,1e308,-1e308,nan"},
      {"infinite angle", "%R1P,0,0:0,inf,1.5,25.0"},
      {"angle beyond a turn", "%R1P,0,0:0,99,1.5,25.0"},
      {"negative angle", "%R1P,0,0:0,1.2,-0.5,25.0"},
      {"hexadecimal angle", "%R1P,0,0:0,0x1,1.5,25.0"},
      {"distance beyond reach", "%R1P,0,0:0,1.2,1.5,1e308"},
      {"negative distance", "%R1P,0,0:0,1.2,1.5,-25.0"},
      {"another request's transaction id", "%R1P,0,3:0,1.2,1.5,25.0"},
      {"unsolicited junk", "@#$%^:0,1.2,1.5,25.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1200> rig;
    rig.port->peer = [&c](testing::ScriptedPort& p, const std::string&) { p.Reply(c.line); };
    EXPECT_FALSE(rig.driver.MeasureAngles());
    EXPECT_EQ(rig.driver.returnCode, kNoReply);
    EXPECT_TRUE(rig.driver.replyValues.empty());
    EXPECT_EQ(rig.driver.GetSlopeDistance(), 0.0);
    EXPECT_EQ(rig.driver.returnCode, kNoReply);
    EXPECT_EQ(rig.driver.LastSlopeDistanceText(true), "");
  }
  // The same reply with the transaction id of the request is a reading.
  DriverRig<TLeicaTPS1200> rig;
  rig.port->peer = [](testing::ScriptedPort& p, const std::string&) { p.Reply("%R1P,0,0:0,1.2,1.5,25.0"); };
  EXPECT_TRUE(rig.driver.MeasureAngles());
  EXPECT_NEAR(rig.driver.GetSlopeDistance(), 25.0, 1e-9);
}

TEST(LeicaDriver, AngleOnlyReplyIsNoDistanceEvenWithPrismConstant) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.SetPrismConstants(2, 0);
  rig.script.always["%R1Q,2108:3000,1"] = "1285,1.2,1.5,0.0000";
  EXPECT_EQ(rig.driver.GetSlopeDistance(), 0.0);
}

TEST(LeicaDriver, SetAtmosphereSendsTheWavelengthBackAsReceived) {
  DriverRig<TLeicaTPS1000> rig;
  rig.script.always["%R1Q,2029:"] = "0,L,1000,10,10";
  rig.driver.SetAtmosphere(20, 1013.25);
  EXPECT_EQ(rig.TakeLines(), (Lines{"%R1Q,2029:", "%R1Q,2028:L,1013.250,20.00,20.00"}));
}

TEST(LeicaDriver, NothingIsWrittenBackWhenTheReadFails) {
  const struct {
    const char* name;
    std::function<void(TTheodoliteServer&)> op;
    Lines lines;
  } cases[] = {
      {"instrument height", [](TTheodoliteServer& d) { d.SetInstrumentHeight(1.6); }, {"%R1Q,2009:"}},
      {"atmosphere", [](TTheodoliteServer& d) { d.SetAtmosphere(20, 1000); }, {"%R1Q,2029:"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1000> rig;
    rig.script.fallback = "-";
    c.op(rig.driver);
    EXPECT_EQ(rig.TakeLines(), c.lines);
  }
}

double AngleOf(const std::string& line, int field) {
  const std::string args = line.substr(line.find(':') + 1);
  return StrToFloatX(SplitText(args, ",")[static_cast<std::size_t>(field)]);
}

TEST(LeicaDriver, TurnToTakesTheWantedSenseThroughAMiddlePosition) {
  const struct {
    const char* name;
    int sense;
    double fromDeg, toDeg;
    double midDeg;  // < 0: no intermediate positioning
  } cases[] = {
      {"clockwise the long way", 1, 10, 350, 180},
      {"counter-clockwise the long way", -1, 10, 20, 195},
      {"clockwise the short way", 1, 10, 20, -1},
      {"counter-clockwise the short way", -1, 20, 10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1000> rig;
    rig.driver.measureMode = 2;
    rig.script.always["%R1Q,2107:1"] = "0," + GeoComAngle(DegToRad(c.fromDeg)) + ",1.5";
    EXPECT_TRUE(rig.driver.TurnTo(c.sense, DegToRad(c.toDeg), 1.5));
    const Lines lines = rig.TakeLines();
    ASSERT_EQ(lines.size(), c.midDeg < 0 ? 2u : 3u);
    EXPECT_EQ(lines[0], "%R1Q,2107:1");
    if (c.midDeg >= 0) {
      EXPECT_NEAR(AngleOf(lines[1], 0), DegToRad(c.midDeg), 1e-8);
      EXPECT_NEAR(AngleOf(lines[1], 1), 1.5, 1e-9);
    }
    EXPECT_EQ(lines.back(), GeoComRequest(9027, {GeoComAngle(DegToRad(c.toDeg)), "1.500000000", "1,0,0"}));
  }
}

TEST(LeicaDriver, TurnToOnlyInMeasuringMode2) {
  for (std::uint8_t mode : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(mode));
    DriverRig<TLeicaTPS1000> rig;
    rig.driver.measureMode = mode;
    EXPECT_FALSE(rig.driver.TurnTo(1, 1, 1.5));
    EXPECT_TRUE(rig.port->written.empty());
  }
}

TEST(LeicaDriver, TurnToWaitsForThePositioningWithoutAsking) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.measureMode = 2;
  rig.script.replyDelayMs = 20000;  // far beyond the 3 s time-out
  EXPECT_TRUE(rig.driver.TurnTo(0, 1, 1.5));
  EXPECT_TRUE(rig.op.texts.empty());
}

TEST(LeicaDriver, FineAimSwitchesTheEdmModeOnlyWhenNeeded) {
  const struct {
    const char* name;
    bool tps1200;
    const char* mode;
    Lines switches;
  } cases[] = {
      {"TPS1000 in mode 1", false, "1", {}},
      {"TPS1000 in mode 2", false, "2", {"%R1Q,2020:1", "%R1Q,2020:2"}},
      {"TPS1200 in mode 1 (tape)", true, "1", {"%R1Q,2020:2", "%R1Q,2020:1"}},
      {"TPS1200 in mode 2", true, "2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DriverRig<TLeicaTPS1000>> rig1000;
    std::unique_ptr<DriverRig<TLeicaTPS1200>> rig1200;
    Lines lines;
    if (c.tps1200) {
      rig1200 = std::make_unique<DriverRig<TLeicaTPS1200>>();
      rig1200->script.always["%R1Q,2021:"] = std::string("0,") + c.mode;
      EXPECT_TRUE(rig1200->driver.FineAim(0.08, 0.08));
      lines = rig1200->TakeLines();
    } else {
      rig1000 = std::make_unique<DriverRig<TLeicaTPS1000>>();
      rig1000->script.always["%R1Q,2021:"] = std::string("0,") + c.mode;
      EXPECT_TRUE(rig1000->driver.FineAim(0.08, 0.08));
      lines = rig1000->TakeLines();
    }
    Lines switches;
    for (const std::string& l : lines) {
      if (l.starts_with("%R1Q,2020:")) {
        switches.push_back(l);
      }
    }
    EXPECT_EQ(switches, c.switches);
    if (!switches.empty()) {
      EXPECT_EQ(lines.back(), switches.back()) << "the mode is restored last";
    }
  }
}

TEST(LeicaDriver, FineAimRetryReturnsAndWidensTheWindow) {
  DriverRig<TLeicaTPS1000> rig;
  rig.driver.measureMode = 2;
  rig.script.replyDelayMs = 1000;
  int adjusts = 0;
  rig.port->peer = [&adjusts](testing::ScriptedPort& p, const std::string& line) {
    if (line.starts_with("%R1Q,9037:")) {
      ++adjusts;
    }
    std::string body = "0";
    if (line == "%R1Q,2021:") {
      body = "0,1";
    } else if (line == "%R1Q,2107:1") {
      // Not confirmed while the first window is in use.
      body = std::string(adjusts == 1 ? "1283" : "0") + ",0.5,1.5";
    }
    p.Reply("%R1P,0,0:" + body, 1000);
  };
  rig.op.answers = {PromptAnswer::Retry};
  EXPECT_TRUE(rig.driver.FineAim(0.08, 0.05));
  ASSERT_EQ(rig.op.captions.size(), 1u);
  EXPECT_EQ(rig.op.captions[0], "精确照准");
  EXPECT_EQ(rig.op.texts[0], "已经超过8秒,\r继续等待吗?");
  Lines adjustLines;
  bool turnedBack = false;
  for (const std::string& l : rig.TakeLines()) {
    if (l.starts_with("%R1Q,9037:")) {
      adjustLines.push_back(l);
    }
    if (l.starts_with("%R1Q,9027:0.500000000,1.500000000")) {
      turnedBack = true;
    }
  }
  EXPECT_EQ(adjustLines, (Lines{"%R1Q,9037:0.080000,0.050000,0", "%R1Q,9037:0.160000,0.100000,0"}));
  EXPECT_TRUE(turnedBack) << "back to the starting pointing before the wider search";
}

TEST(LeicaDriver, FineAimReportsTheInstrumentsFailure) {
  DriverRig<TLeicaTPS1200> rig;
  rig.script.always["%R1Q,2021:"] = "0,2";
  rig.script.always["%R1Q,9037:"] = "8710";
  EXPECT_FALSE(rig.driver.FineAim(0.08, 0.08));
  EXPECT_EQ(rig.driver.returnCode, 0) << "the last exchange is the confirming angle reading";
}

TEST(LeicaDriver, MeasureDistancePollsUntilADistanceArrives) {
  DriverRig<TLeicaTPS1000> rig;
  rig.script.once["%R1Q,2108:3000,1"] = {"1285,1.1,1.5,0.0000", "1285,1.1,1.5,0.0000", "0,1.1,1.5,12.3456"};
  EXPECT_TRUE(rig.driver.MeasureDistance(1));
  EXPECT_EQ(rig.TakeLines(), (Lines{"%R1Q,2008:3,1", "%R1Q,2008:1,1", "%R1Q,2108:3000,1", "%R1Q,2108:3000,1",
                                    "%R1Q,2108:3000,1"}));
  EXPECT_EQ(rig.driver.LastSlopeDistanceText(false), "12.3456");
}

TEST(LeicaDriver, MeasureDistanceQuestionYesNoRetry) {
  const struct {
    const char* name;
    std::deque<PromptAnswer> answers;
    std::size_t questions;
    std::size_t triggers;  // "%R1Q,2008:1,1" sent
  } cases[] = {
      {"No gives up", {PromptAnswer::No}, 1, 1},
      {"Yes waits once more", {PromptAnswer::Yes, PromptAnswer::No}, 2, 1},
      {"Retry measures again", {PromptAnswer::Retry, PromptAnswer::No}, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRig<TLeicaTPS1000> rig;
    rig.script.replyDelayMs = 1000;
    rig.script.always["%R1Q,2108:3000,1"] = "1285,1.1,1.5,0.0000";
    rig.op.answers = c.answers;
    EXPECT_FALSE(rig.driver.MeasureDistance(1));
    EXPECT_TRUE(rig.driver.waitCancelled);
    EXPECT_EQ(rig.op.texts.size(), c.questions);
    EXPECT_EQ(rig.op.captions.front(), "测距");
    EXPECT_EQ(rig.op.texts.front(), "已经超过3秒,\r继续等待吗?");
    const Lines lines = rig.TakeLines();
    EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), "%R1Q,2008:1,1")), c.triggers);
  }
}

TEST(LeicaDriver, SearchTargetReportsTheInstrumentsResult) {
  for (const auto& [body, expected] : {std::pair{"0", true}, std::pair{"8710", false}}) {
    SCOPED_TRACE(body);
    DriverRig<TLeicaTPS1200> rig;
    rig.script.always["%R1Q,9029:"] = body;
    EXPECT_EQ(rig.driver.SearchTarget(), expected);
  }
}

TEST(LeicaDriver, ReturnCodeTexts) {
  TLeicaTPS1000 d("TCA2003", true, 3);
  EXPECT_EQ(d.ReturnCodeText(0), "process successful");
  EXPECT_EQ(d.ReturnCodeText(8710), "process failed!");
}

}  // namespace
}  // namespace qzv
