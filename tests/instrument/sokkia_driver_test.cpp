// The Sokkia driver: requests, replies and the read-modify-write of the
// height and atmosphere record.
#include <gtest/gtest.h>

#include <functional>

#include "driver_fixture.h"
#include "foundation/angle.h"
#include "foundation/number.h"
#include "instrument/sokkia_set.h"

namespace qzv {
namespace {

using testing::DriverRig;
using Lines = std::vector<std::string>;

struct SokkiaRig : DriverRig<TsokkiaSet> {
  SokkiaRig() : DriverRig<TsokkiaSet>("SET2C", false) {
    port->peer = [this](testing::ScriptedPort& p, const std::string& line) {
      const auto it = replies.find(line);
      if (it != replies.end()) {
        p.Reply(it->second);
      }
    };
  }
  std::map<std::string, std::string> replies = {
      {"Ee", "Ee 0,0,0,0,89.5930,123.4530"},
      {"\x11", "\x11 25.4321,89.5930,123.4530"},
      {"Ea", "Ea 0,0,0,0,25.4321,89.5930,123.4530"},
      {"Ed", "Ed 0,0,0,0,1010.0000,2020.0000,51.0000"},
      {"Da", "Da 1000.0000,2000.0000,50.0000"},
      {"De", "De 1.600,1.200,20,1013"},
      {"A", "A SET1X,123456"},
  };
};

struct SokkiaCase {
  const char* name;
  std::function<void(TsokkiaSet&)> op;
  Lines lines;
};

TEST(SokkiaDriver, RequestsOfEveryOperation) {
  const SokkiaCase cases[] = {
      {"MeasureAngles", [](TsokkiaSet& d) { d.MeasureAngles(); }, {"Ee"}},
      {"MeasureDistance", [](TsokkiaSet& d) { d.MeasureDistance(1); }, {"\x11", "Ea"}},
      {"Measure", [](TsokkiaSet& d) { d.Measure(true, false, "2"); }, {"\x11", "Ea"}},
      {"MeasureCoordinates", [](TsokkiaSet& d) { d.MeasureCoordinates(); }, {"Ed"}},
      {"IsFaceLeft", [](TsokkiaSet& d) { d.IsFaceLeft(); }, {"Ee"}},
      {"SetOrientation", [](TsokkiaSet& d) { d.SetOrientation(kPi / 2); }, {"/Dc 90.000000,,"}},
      {"GetStation", [](TsokkiaSet& d) { d.GetStation({}); }, {"Da"}},
      {"SetStation",
       [](TsokkiaSet& d) {
         d.SetStation({1, 2, 3}, 1.55);
       },
       {"/Da 1.0000,2.0000,3.0000", "De", "/De 1.5500,1.200,20,1013,,"}},
      {"GetReflectorHeight", [](TsokkiaSet& d) { d.GetReflectorHeight(); }, {"De"}},
      {"SetReflectorHeight",
       [](TsokkiaSet& d) { d.SetReflectorHeight(1.5); },
       {"De", "/De 1.600,1.5000,20,1013,,"}},
      {"SetInstrumentHeight",
       [](TsokkiaSet& d) { d.SetInstrumentHeight(1.45); },
       {"De", "/De 1.4500,1.200,20,1013,,"}},
      {"GetInstrumentHeight", [](TsokkiaSet& d) { d.GetInstrumentHeight(); }, {"De"}},
      {"SetTargetPoint with name",
       [](TsokkiaSet& d) {
         d.SetTargetPoint("P1", {1, 2, 3});
       },
       {"/Dg 1.0000,2.0000,3.0000", "/Df 1.0000,2.0000,3.0000,P1"}},
      {"SetTargetPoint without name",
       [](TsokkiaSet& d) {
         d.SetTargetPoint("", {1, 2, 3});
       },
       {"/Dg 1.0000,2.0000,3.0000"}},
      {"SetTargetPoint keeps the line intact",
       [](TsokkiaSet& d) {
         d.SetTargetPoint("P,1\r\n", {1, 2, 3});
       },
       {"/Dg 1.0000,2.0000,3.0000", "/Df 1.0000,2.0000,3.0000,P 1"}},
      {"GetAtmosphere", [](TsokkiaSet& d) { d.GetAtmosphere({}); }, {"De"}},
      {"SetAtmosphere",
       [](TsokkiaSet& d) { d.SetAtmosphere(25, 1000); },
       {"De", "/De 1.600,1.200,25.00,1000.00,,,"}},
      {"ReadInstrumentInfo", [](TsokkiaSet& d) { d.ReadInstrumentInfo(false); }, {"A"}},
      {"SetFace", [](TsokkiaSet& d) { d.SetFace(false); }, {}},
      {"SetATR", [](TsokkiaSet& d) { d.SetATR(true); }, {}},
      {"SwitchPower", [](TsokkiaSet& d) { d.SwitchPower(true); }, {}},
      {"TurnTo", [](TsokkiaSet& d) { d.TurnTo(1, 1, 1); }, {}},
      {"FineAim", [](TsokkiaSet& d) { d.FineAim(0.08, 0.08); }, {}},
      {"SearchTarget", [](TsokkiaSet& d) { d.SearchTarget(); }, {}},
      {"ChangeFace", [](TsokkiaSet& d) { d.ChangeFace(); }, {}},
      {"GetATR", [](TsokkiaSet& d) { d.GetATR(); }, {}},
      {"GetSlopeDistance", [](TsokkiaSet& d) { d.GetSlopeDistance(); }, {}},
  };
  for (const SokkiaCase& c : cases) {
    SCOPED_TRACE(c.name);
    SokkiaRig rig;
    rig.driver.measureMode = 2;
    c.op(rig.driver);
    EXPECT_EQ(rig.TakeLines(), c.lines);
    for (const std::string& bytes : rig.port->written) {
      EXPECT_TRUE(bytes.starts_with("\n") && bytes.ends_with("\r\n"));
    }
    EXPECT_TRUE(rig.op.texts.empty());
  }
}

TEST(SokkiaDriver, OperationsWithoutMotorFailAtOnce) {
  SokkiaRig rig;
  rig.driver.measureMode = 2;
  EXPECT_FALSE(rig.driver.TurnTo(1, 1, 1));
  EXPECT_FALSE(rig.driver.FineAim(0.08, 0.08));
  EXPECT_FALSE(rig.driver.GetATR());
  EXPECT_FALSE(rig.driver.SearchTarget());
  EXPECT_FALSE(rig.driver.ChangeFace());
  EXPECT_FALSE(rig.driver.SwitchPower(true));
  EXPECT_EQ(rig.driver.GetSlopeDistance(), 0.0);
  EXPECT_TRUE(rig.port->written.empty());
}

TEST(SokkiaDriver, ReadingsInTheCommonLayout) {
  SokkiaRig rig;
  ASSERT_TRUE(rig.driver.MeasureAngles());
  EXPECT_NEAR(DmsToDeg(rig.driver.LastHz()), DmsToDeg(123.4530), 1e-8);
  EXPECT_NEAR(DmsToDeg(rig.driver.LastV()), DmsToDeg(89.5930), 1e-8);
  EXPECT_EQ(rig.driver.LastSlopeDistance(false), 0.0);
  EXPECT_TRUE(rig.driver.IsFaceLeft());
  ASSERT_TRUE(rig.driver.MeasureDistance(1));
  EXPECT_EQ(rig.driver.replyCode, "Ea");
  EXPECT_EQ(rig.driver.replyValues.at(2), "25.4321");
  EXPECT_EQ(rig.driver.LastSlopeDistanceText(false), "25.4321");
  EXPECT_EQ(rig.driver.GetStation({}), (coor_3{1000, 2000, 50}));
  EXPECT_EQ(rig.driver.GetAtmosphere({}), (coor_2{20, 1013}));
  EXPECT_DOUBLE_EQ(rig.driver.GetReflectorHeight(), 1.2);
  EXPECT_DOUBLE_EQ(rig.driver.GetInstrumentHeight(), 1.6);
  EXPECT_TRUE(rig.driver.ReadInstrumentInfo(false));
  EXPECT_EQ(rig.driver.model, "SET1X");
  EXPECT_EQ(rig.driver.serialNo, "123456");
}

// A reply under another code than the one asked for, or with readings no
// instrument gives, is no reply: the angles are not taken.
TEST(SokkiaDriver, ForeignOrImplausibleAngleRepliesAreNoReply) {
  const char* cases[] = {
      "Ea 0,0,0,0,25.4321,89.5930,123.4530",  // another request's reply
      "0,1.2,1.5",                            // junk under no code
      "%R1P,0,0:0,1.2,1.5",                   // another protocol
      "Ee 0,0,0,0,nan,1e308",                 // non-finite
      "Ee 0,0,0,0,89.5930,412.0000",          // beyond a turn
  };
  for (const char* reply : cases) {
    SCOPED_TRACE(reply);
    SokkiaRig rig;
    rig.replies["Ee"] = reply;
    EXPECT_FALSE(rig.driver.MeasureAngles());
    EXPECT_EQ(rig.driver.returnCode, kNoReply);
    EXPECT_TRUE(rig.driver.replyValues.empty());
  }
}

TEST(SokkiaDriver, FaceRightFromZenith) {
  SokkiaRig rig;
  rig.replies["Ee"] = "Ee 0,0,0,0,270.0010,303.4530";
  EXPECT_FALSE(rig.driver.IsFaceLeft());
}

TEST(SokkiaDriver, SetOrientationIsSentButUnconfirmed) {
  SokkiaRig rig;
  EXPECT_FALSE(rig.driver.SetOrientation(kPi / 2));
  EXPECT_EQ(rig.port->written.back(), "\n/Dc 90.000000,,\r\n");
  EXPECT_FALSE(rig.driver.readReply) << "stays off until the next reading";
}

TEST(SokkiaDriver, WithoutTheHeightRecordNothingIsWritten) {
  SokkiaRig rig;
  rig.replies.erase("De");
  rig.op.answers = {PromptAnswer::No};
  EXPECT_FALSE(rig.driver.SetReflectorHeight(1.5));
  EXPECT_EQ(rig.TakeLines(), Lines{"De"});
}

}  // namespace
}  // namespace qzv
