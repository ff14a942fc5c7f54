// The simulated instruments answer as the real ones do where a driver could
// be fooled: the sign of the atmospheric correction, the EDM modes of each
// family, positioning onto a target, switch-off and switch-on, the prism
// correction, and what each model reports about itself.
#include <gtest/gtest.h>

#include <string>

#include "foundation/angle.h"
#include "foundation/number.h"
#include "foundation/text.h"
#include "sim/scene.h"
#include "sim/sim_operator.h"
#include "sim/simulator.h"

namespace qzv::sim {
namespace {

constexpr double kRho = kSecondsPerRadian;

// A level prism 1000 m north, no noise.
std::unique_ptr<Simulator> LevelKilometre(const std::string& model) {
  SimOptions options;
  options.scene = ParseScene("model " + model +
                                 "\nstation 0 0 0\ninstrument-height 0\ngrade 0\nedm 0 0\nerrors 0 0 0\n"
                                 "atmosphere 20 1013.25\ntarget P polar 0.0000 90.0000 1000\n",
                             "kilometre")
                      .scene;
  options.timeScale = 0;
  std::string err;
  auto sim = Simulator::Create(options, err);
  EXPECT_EQ(err, "");
  return sim;
}

// The values of a reply after the return code.
StringList Values(const Response& r) {
  StringList v = SplitText(r.text.substr(r.text.find(':') + 1), ",");
  v.erase(v.begin());
  return v;
}

double MeasuredDistance(Simulator& sim) {
  EXPECT_TRUE(sim.Handle("%R1Q,2008:1,1").text.ends_with(":0"));
  const Response r = sim.Handle("%R1Q,2108:5000,1");
  EXPECT_TRUE(r.text.starts_with("%R1P,0,0:0,")) << r.text;
  return StrToFloatX(Values(r).at(2));
}

// True air 20 °C / 1013.25 hPa, set 30 °C / 960 hPa: by hand
// ppm(30, 960) = 281.8 − 0.29035 · 960 / (1 + 30/273.15) = 30.648,
// ppm(20, 1013.25) = 7.674; the instrument adds the difference, 22.974 ppm,
// so 1000 m reads 1000.0230 m. Thinner or warmer set air reads longer.
TEST(SimFidelity, AtmosphereSetInTheInstrumentChangesTheDistanceByTheDifferenceOfPpm) {
  const struct {
    const char* set;
    double expected;
  } cases[] = {
      {"0.000000658,1013.25,20,20", 1000.0000},
      {"0.000000658,960,30,30", 1000.0230},
      {"0.000000658,1013.25,0,0",
       1000 * (1 + (AtmospherePpm(0, 1013.25) - AtmospherePpm(20, 1013.25)) * 1e-6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    auto sim = LevelKilometre("TS30");
    ASSERT_TRUE(sim->Handle(std::string("%R1Q,2028:") + c.set).text.ends_with(":0"));
    EXPECT_NEAR(MeasuredDistance(*sim), c.expected, 0.00005);
  }
  EXPECT_LT(1000 * (1 + (AtmospherePpm(0, 1013.25) - AtmospherePpm(20, 1013.25)) * 1e-6), 1000)
      << "colder set air reads shorter";
}

// TPS1000: 0 single standard, 1 single exact, 2 single fast, 3–5 the same
// continuous (values without guaranteed accuracy); every mode measures.
TEST(SimFidelity, AirSetInTheInstrumentAtStartComesFromTheScene) {
  SceneResult r = ParseScene(
      "station 0 0 0\ngrade 0\nedm 0 0\natmosphere 20 1013.25\ninstrument-atmosphere 30 960\n"
      "target P polar 0.0000 90.0000 1000\n",
      "set air");
  ASSERT_EQ(r.error, "");
  SimOptions options;
  options.scene = r.scene;
  options.timeScale = 0;
  std::string err;
  auto sim = Simulator::Create(options, err);
  EXPECT_EQ(Values(sim->Handle("%R1Q,2029:")), (StringList{"0.0000006580", "960.000", "30.00", "30.00"}));
  EXPECT_NEAR(MeasuredDistance(*sim), 1000.0230, 0.00005);
}

TEST(SimFidelity, EdmModesOfEachFamily) {
  const struct {
    const char* model;
    int mode;
    bool accepted;
    double durationMs;
    std::uint16_t rc;
  } cases[] = {
      {"TCA2003", 0, true, 1000, kRcOk},
      {"TCA2003", 1, true, 2400, kRcOk},
      {"TCA2003", 2, true, 500, kRcOk},
      {"TCA2003", 3, true, 1000, kRcAccuracyWarning},
      {"TCA2003", 4, true, 2400, kRcAccuracyWarning},
      {"TCA2003", 5, true, 300, kRcAccuracyWarning},
      {"TCA2003", 6, false, 0, 0},
      {"TCRA1102", 2, true, 1000, kRcOk},
      {"TCRA1102", 8, true, 1500, kRcOk},
      {"TCRA1102", 13, false, 0, 0},
      {"TS30", 2, true, 1000, kRcOk},
      {"TS30", 9, true, 500, kRcAccuracyWarning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " mode " + std::to_string(c.mode));
    auto sim = LevelKilometre(c.model);
    SimInstrument& in = sim->instrument();
    ASSERT_EQ(in.SetEdmMode(c.mode), c.accepted);
    if (!c.accepted) {
      continue;
    }
    in.StartDistance(1);
    double d = 0;
    const Outcome o = in.TakeDistance(1e6, d);
    EXPECT_EQ(o.rc, c.rc);
    EXPECT_NEAR(o.durationMs, c.durationMs, 1e-9);
    EXPECT_NEAR(d, 1000, 1e-9);
  }
}

// AUT_MakePositioning in target mode ends on the prism, as fine adjust
// would; in position mode, or with recognition off, on the commanded angles.
TEST(SimFidelity, PositioningInTargetModeEndsOnThePrism) {
  const struct {
    const char* atr;
    const char* atrMode;
    bool onPrism;
  } cases[] = {{"1", "1", true}, {"1", "0", false}, {"0", "1", false}};
  const double off = 40 / kRho;  // commanded 40″ beside the prism in both axes
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("ATR ") + c.atr + ", mode " + c.atrMode);
    auto sim = LevelKilometre("TCA2003");
    ASSERT_TRUE(sim->Handle(std::string("%R1Q,9018:") + c.atr).text.ends_with(":0"));
    const std::string request = "%R1Q,9027:" + FormatNum(12, 9, off) + "," +
                                FormatNum(12, 9, DegToRad(90) + off) + ",1," + c.atrMode + ",0";
    EXPECT_TRUE(sim->Handle(request).text.starts_with("%R1P,0,0:0")) << request;
    const StringList angles = Values(sim->Handle("%R1Q,2107:1"));
    const double dHz = AngleDifference(StrToFloatX(angles.at(0)), 0) * kRho;
    const double dV = (StrToFloatX(angles.at(1)) - DegToRad(90)) * kRho;
    if (c.onPrism) {
      EXPECT_NEAR(dHz, 0, 3);
      EXPECT_NEAR(dV, 0, 3);
    } else {
      // Only the commanded offset in azimuth; the prism is due north.
      EXPECT_NEAR(dHz, 40, 1e-3);
    }
  }
  auto sim = LevelKilometre("TCA2003");
  EXPECT_TRUE(sim->Handle("%R1Q,9027:0,1.5707963,1,2,0").text.ends_with(":2")) << "unknown recognition mode";
}

TEST(SimFidelity, PrismCorrectionIsAddedToEveryDistance) {
  auto sim = LevelKilometre("TCA2003");
  EXPECT_EQ(Values(sim->Handle("%R1Q,2023:")), (StringList{"0.0000"}));
  EXPECT_TRUE(sim->Handle("%R1Q,2024:-0.0344").text.ends_with(":0"));
  EXPECT_EQ(Values(sim->Handle("%R1Q,2023:")), (StringList{"-0.0344"}));
  EXPECT_NEAR(MeasuredDistance(*sim), 1000 - 0.0344, 1e-6);
  EXPECT_TRUE(sim->Handle("%R1Q,2024:5").text.ends_with(":2"));
  EXPECT_TRUE(sim->Handle("%R1Q,9031:1").text.ends_with(":0"));
  EXPECT_EQ(Values(sim->Handle("%R1Q,9030:")), (StringList{"1"}));
}

// The first character after switch-off wakes the instrument; switching on
// an instrument that is on is refused at once.
TEST(SimFidelity, AnyRequestWakesASwitchedOffInstrument) {
  for (const char* first : {"%R1Q,5003:", "%R1Q,111:1", "junk"}) {
    SCOPED_TRACE(first);
    auto sim = LevelKilometre("TCA2003");
    EXPECT_TRUE(sim->Handle("%R1Q,112:0").text.ends_with(":0"));
    const Response woken = sim->Handle(first);
    EXPECT_TRUE(woken.reply);
    if (std::string(first) == "%R1Q,111:1") {
      EXPECT_EQ(woken.text, "%R1P,0,0:0");
    }
    EXPECT_GE(woken.durationMs, kStartUpMs);
    const Response next = sim->Handle("%R1Q,5003:");
    EXPECT_TRUE(next.text.starts_with("%R1P,0,0:0,")) << next.text;
    EXPECT_LT(next.durationMs, 100);
  }
  auto sim = LevelKilometre("TS30");
  const Response on = sim->Handle("%R1Q,111:1");
  EXPECT_EQ(on.text, "%R1P,0,0:5");
  EXPECT_LT(on.durationMs, 100) << "no start-up time";
}

TEST(SimFidelity, ModelsReportTheirFamily) {
  const struct {
    const char* model;
    const char* geocom;
    const char* firmware;
    const char* wavelength;
    const char* atrGet;
  } cases[] = {
      {"TCA2003", "1,0,3", "2,20,0", "0.0000008500", "%R1Q,9019:"},
      {"TCRA1102", "1,7,0", "2,12,0", "0.0000007800", "%R1Q,9019:"},
      {"TS30", "1,50,0", "5,20,0", "0.0000006580", "%R1Q,18006:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    auto sim = LevelKilometre(c.model);
    EXPECT_EQ(sim->Handle("%R1Q,110:").text, std::string("%R1P,0,0:0,") + c.geocom);
    EXPECT_EQ(sim->Handle("%R1Q,5034:").text, std::string("%R1P,0,0:0,") + c.firmware);
    EXPECT_EQ(Values(sim->Handle("%R1Q,2029:")).at(0), c.wavelength);
    EXPECT_TRUE(sim->Handle(c.atrGet).text.starts_with("%R1P,0,0:0,0"));
  }
}

}  // namespace
}  // namespace qzv::sim
