// Every driver operation against the in-process simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "foundation/angle.h"
#include "sim_rig.h"

namespace qzv::sim {
namespace {

using testing::SimRig;

constexpr double kArcsec = 1 / kSecondsPerRadian;

// Turns to a prism of the demo scene (orientation 0, so circle readings
// are azimuths give or take the collimation), aims and measures.
void PointAt(SimRig& rig, const std::string& name, int sense) {
  const Prism& p = rig.prism(name);
  const bool left = rig.state().FaceLeft();
  const double hz = left ? p.azimuth : NormalizeAngle(p.azimuth + kPi);
  const double v = left ? p.zenith : kTwoPi - p.zenith;
  ASSERT_TRUE(rig.instr->TurnTo(sense, hz, v));
}

class LeicaInProcess : public ::testing::TestWithParam<const char*> {};

TEST_P(LeicaInProcess, PointingAimingAndMeasuring) {
  SimRig rig(GetParam());
  ASSERT_EQ(rig.connectError, "");
  EXPECT_TRUE(rig.instr->connected);
  EXPECT_EQ(rig.instr->serialNo, "24450");
  rig.instr->measureMode = 2;
  for (const char* name : {"T2", "T5", "T1"}) {
    SCOPED_TRACE(name);
    const Prism& p = rig.prism(name);
    PointAt(rig, name, 1);
    EXPECT_TRUE(rig.instr->FineAim(0.05, 0.05));
    ASSERT_TRUE(rig.instr->MeasureDistance(1));
    EXPECT_NEAR(rig.instr->LastSlopeDistance(true), p.slope, 0.005);
    ASSERT_TRUE(rig.instr->MeasureAngles());
    EXPECT_NEAR(AngleDifference(DmsToRad(rig.instr->LastHz()), p.azimuth), 0, 30 * kArcsec);
    EXPECT_NEAR(DmsToRad(rig.instr->LastV()), p.zenith, 30 * kArcsec);
  }
  EXPECT_TRUE(rig.op.texts.empty()) << rig.op.texts.front();
}

TEST_P(LeicaInProcess, TwoPrismsInTheWindowAreNoAim) {
  SimRig rig(GetParam());
  rig.instr->measureMode = 2;
  PointAt(rig, "T3", 0);
  EXPECT_FALSE(rig.instr->FineAim(0.05, 0.05));
  PointAt(rig, "T4", 0);
  EXPECT_TRUE(rig.instr->FineAim(0.05, 0.05));
}

TEST_P(LeicaInProcess, SettingsRoundTrip) {
  SimRig rig(GetParam());
  TTheodoliteServer& d = *rig.instr;
  EXPECT_TRUE(d.SetStation({100, 200, 30}, 1.45));
  EXPECT_EQ(d.GetStation({}), (coor_3{100, 200, 30}));
  EXPECT_DOUBLE_EQ(d.GetInstrumentHeight(), 1.45);
  EXPECT_TRUE(d.SetInstrumentHeight(1.62));
  EXPECT_EQ(d.GetStation({}), (coor_3{100, 200, 30}));
  EXPECT_DOUBLE_EQ(d.GetInstrumentHeight(), 1.62);
  EXPECT_TRUE(d.SetReflectorHeight(1.8));
  EXPECT_DOUBLE_EQ(d.GetReflectorHeight(), 1.8);
  d.SetAtmosphere(25.5, 998.4);
  EXPECT_EQ(d.GetAtmosphere({}), (coor_2{25.5, 998.4}));
  d.SetATR(true);
  EXPECT_TRUE(d.GetATR());
  d.SetATR(false);
  EXPECT_FALSE(d.GetATR());
  EXPECT_TRUE(d.SetOrientation(DegToRad(90)));
  EXPECT_TRUE(d.MeasureAngles());
  EXPECT_NEAR(AngleDifference(DmsToRad(d.LastHz()), DegToRad(90)), 0, 10 * kArcsec);
  EXPECT_FALSE(d.SwitchPower(true)) << "already on";
  EXPECT_TRUE(d.SwitchPower(false));
  EXPECT_TRUE(d.SwitchPower(true));
  EXPECT_TRUE(d.ReadInstrumentInfo(false));
}

TEST_P(LeicaInProcess, FacesAndSearch) {
  SimRig rig(GetParam());
  TTheodoliteServer& d = *rig.instr;
  d.measureMode = 2;
  EXPECT_TRUE(d.IsFaceLeft());
  EXPECT_TRUE(d.ChangeFace());
  EXPECT_FALSE(d.IsFaceLeft());
  d.SetFace(true);
  EXPECT_TRUE(d.IsFaceLeft());
  EXPECT_TRUE(d.SearchTarget()) << "the telescope starts on T1";
  EXPECT_TRUE(d.MeasureCoordinates());
  EXPECT_TRUE(d.Measure(true, true, "1"));
  EXPECT_NEAR(d.LastSlopeDistance(false), rig.prism("T1").slope, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Models, LeicaInProcess, ::testing::Values("TCA2003", "TS30"));

TEST(SokkiaInProcess, ReadingsAndSettings) {
  SimRig rig("SET2C");
  ASSERT_EQ(rig.connectError, "");
  TTheodoliteServer& d = *rig.instr;
  EXPECT_EQ(d.model, "SET2C");
  EXPECT_EQ(d.serialNo, "24450");
  EXPECT_EQ(d.measureMode, 1);
  const Prism& t1 = rig.prism("T1");
  ASSERT_TRUE(d.MeasureAnglesOrAsk());
  EXPECT_NEAR(AngleDifference(DmsToRad(d.LastHz()), t1.azimuth), 0, 30 * kArcsec);
  ASSERT_TRUE(d.MeasureDistanceOrAsk());
  EXPECT_NEAR(d.LastSlopeDistance(false), t1.slope, 0.005);
  EXPECT_TRUE(d.IsFaceLeft());
  EXPECT_TRUE(d.MeasureCoordinates());
  EXPECT_TRUE(d.SetStation({10, 20, 30}, 1.5));
  EXPECT_EQ(d.GetStation({}), (coor_3{10, 20, 30}));
  EXPECT_TRUE(d.SetReflectorHeight(1.7));
  d.SetAtmosphere(12, 990);
  EXPECT_DOUBLE_EQ(d.GetInstrumentHeight(), 1.5);
  EXPECT_DOUBLE_EQ(d.GetReflectorHeight(), 1.7);
  EXPECT_EQ(d.GetAtmosphere({}), (coor_2{12, 990}));
  EXPECT_FALSE(d.SetOrientation(DegToRad(90)));
  ASSERT_TRUE(d.MeasureAngles());
  EXPECT_NEAR(AngleDifference(DmsToRad(d.LastHz()), DegToRad(90)), 0, 10 * kArcsec);
  d.SetTargetPoint("S1", {1, 2, 3});
  EXPECT_TRUE(rig.op.texts.empty());
}

TEST(FaultsInProcess, RepliesInPiecesGarbageAndReturnCodes) {
  auto fault = [](const char* text) { return ParseFault(text).fault; };
  SimRig rig("TS30", {fault("split,rpc=2026,count=1,pieces=3"), fault("garbage,rpc=2021,count=1,bytes=40"),
                      fault("rc,rpc=2108,code=1284,count=1"), fault("vanish,target=T4,after=1")});
  TTheodoliteServer& d = *rig.instr;
  d.measureMode = 2;
  EXPECT_TRUE(d.IsFaceLeft());
  EXPECT_EQ(d.replyValues, StringList{"0"});
  EXPECT_TRUE(d.FineAim(0.05, 0.05)) << "garbage in front of the EDM mode reply is skipped";
  EXPECT_FALSE(d.MeasureAngles());
  EXPECT_EQ(d.returnCode, 1284);
  EXPECT_EQ(d.replyValues.size(), 3u) << "values of a warning are kept";
  PointAt(rig, "T4", 0);
  EXPECT_TRUE(d.FineAim(0.05, 0.05));
  PointAt(rig, "T4", 0);
  EXPECT_FALSE(d.FineAim(0.05, 0.05)) << "T4 disappeared after one aiming";
}

TEST(FaultsInProcess, LostAndLateReplies) {
  auto fault = [](const char* text) { return ParseFault(text).fault; };
  SimRig rig("TS30", {fault("noreply,rpc=2026,count=1"), fault("late,rpc=5003,count=1,delay=1300")}, 1);
  TTheodoliteServer& d = *rig.instr;
  // The connect's own identity request met the late reply: given up.
  EXPECT_EQ(rig.op.texts.size(), 1u);
  EXPECT_EQ(rig.op.texts[0], "已经超过1秒,\r继续等待吗?");
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // the late reply is in by now
  EXPECT_FALSE(d.IsFaceLeft()) << "the lost reply";
  EXPECT_EQ(d.returnCode, 65535);
  EXPECT_TRUE(d.IsFaceLeft());
  EXPECT_EQ(d.replyValues, StringList{"0"}) << "not the late identity reply";
}

TEST(SimulatorLog, RequestsAndRepliesWithTimestamps) {
  std::ostringstream log;
  {
    SimRig rig("TS30", {}, 2, &log);
    rig.instr->IsFaceLeft();
  }
  const std::string text = log.str();
  EXPECT_NE(text.find("> %R1Q,2026:"), std::string::npos) << text;
  EXPECT_NE(text.find("< %R1P,0,0:0,0"), std::string::npos) << text;
}

}  // namespace
}  // namespace qzv::sim
