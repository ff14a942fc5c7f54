// The simulated GeoCOM side: request syntax, return codes, profiles.
#include <gtest/gtest.h>

#include "sim/simulator.h"

namespace qzv::sim {
namespace {

std::unique_ptr<Simulator> Make(const std::string& model) {
  SimOptions options;
  options.model = model;
  options.timeScale = 0;
  std::string err;
  auto sim = Simulator::Create(options, err);
  EXPECT_EQ(err, "");
  return sim;
}

struct RpcCase {
  const char* model;
  const char* request;
  const char* replyStart;
};

TEST(GeoComResponder, RepliesByProfile) {
  const RpcCase cases[] = {
      {"TS30", "%R1Q,0:", "%R1P,0,0:0"},
      {"TS30", "%R1Q,5003:", "%R1P,0,0:0,24450"},
      {"TS30", "%R1Q,5004:", "%R1P,0,0:0,\"TS30\""},
      {"TS30", "%R1Q,108:", "%R1P,0,0:0,15"},
      {"TS30", "%R1Q,110:", "%R1P,0,0:0,"},
      {"TS30", "%R1Q,5034:", "%R1P,0,0:0,"},
      {"TS30", "%R1Q,5003,42:", "%R1P,0,42:0,24450"},
      {"TS30", "%R1Q,18006:", "%R1P,0,0:0,0"},
      {"TS30", "%R1Q,9019:", "%R1P,0,0:3081"},
      {"TS30", "%R1Q,9018:1", "%R1P,0,0:3081"},
      {"TCA2003", "%R1Q,9019:", "%R1P,0,0:0,0"},
      {"TCA2003", "%R1Q,18006:", "%R1P,0,0:3081"},
      {"TCA2003", "%R1Q,18005:1", "%R1P,0,0:3081"},
      {"TS30", "%R1Q,4711:", "%R1P,0,0:3081"},
      {"TS30", "%R1Q,2108:1000,1", "%R1P,0,0:1285,"},
      {"TS30", "%R1Q,2021:", "%R1P,0,0:0,2"},
      {"TCA2003", "%R1Q,2021:", "%R1P,0,0:0,1"},
      {"TS30", "%R1Q,2020:13", "%R1P,0,0:2"},
      {"TCA2003", "%R1Q,2020:6", "%R1P,0,0:2"},
      {"TCRA1102", "%R1Q,2020:6", "%R1P,0,0:0"},
      {"TCRA1102", "%R1Q,9019:", "%R1P,0,0:0,0"},
      {"TCRA1102", "%R1Q,18006:", "%R1P,0,0:3081"},
      {"TS30", "%R1Q,2107:", "%R1P,0,0:2"},
      {"TS30", "%R1Q,2107:x", "%R1P,0,0:2"},
      {"TS30", "%R1Q,2026", "%R1P,0,0:2"},
      {"TS30", "%R1Q,20a6:", "%R1P,0,0:2"},
      {"TS30", "R1Q,2026:", "%R1P,0,0:2"},
      {"TS30", "%R1Q,2026,x:", "%R1P,0,0:2"},
      {"TS30", "%R1Q,2026:", "%R1P,0,0:0,0"},
      {"TS30", "%R1Q,2029:", "%R1P,0,0:0,0.0000006580,1013.250,20.00,20.00"},
  };
  for (const RpcCase& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.request);
    auto sim = Make(c.model);
    const Response r = sim->Handle(c.request);
    ASSERT_TRUE(r.reply);
    EXPECT_TRUE(r.text.starts_with(c.replyStart)) << r.text;
  }
}

TEST(GeoComResponder, ForcedReturnCodeKeepsTheValues) {
  auto sim = Make("TS30");
  Fault f;
  f.kind = Fault::Kind::ReturnCode;
  f.request = "2107";
  f.code = 1284;
  f.count = 1;
  sim->AddFault(f);
  const Response first = sim->Handle("%R1Q,2107:1");
  EXPECT_TRUE(first.text.starts_with("%R1P,0,0:1284,")) << first.text;
  EXPECT_EQ(std::count(first.text.begin(), first.text.end(), ','), 4);
  EXPECT_TRUE(sim->Handle("%R1Q,2107:1").text.starts_with("%R1P,0,0:0,"));
}

TEST(GeoComResponder, InstrumentTimeCountsCharactersAndMotions) {
  SimOptions options;
  options.baud = 9600;
  options.timeScale = 0;
  std::string err;
  auto sim = Simulator::Create(options, err);
  const Response r = sim->Handle("%R1Q,0:");
  // "%R1Q,0:" + framing and "%R1P,0,0:0" + CR LF, 10 bits a character.
  EXPECT_NEAR(r.durationMs, (7 + 3 + 10 + 2) * 10 * 1000.0 / 9600, 1e-9);
  EXPECT_NEAR(sim->InstrumentTimeMs(), r.durationMs, 1e-3);
  const Response face = sim->Handle("%R1Q,9028:0,0,0");
  EXPECT_GT(face.durationMs, 5000);
}

TEST(SokkiaResponder, RepliesAndSettings) {
  auto sim = Make("SET2C");
  EXPECT_EQ(sim->Handle("A").text, "A SET2C,24450");
  EXPECT_EQ(sim->Handle("De").text, "De 1.550,0.000,20,1013.25");
  EXPECT_FALSE(sim->Handle("/De 1.600,1.500,25,1000,,").reply);
  EXPECT_EQ(sim->Handle("De").text, "De 1.600,1.500,25,1000");
  EXPECT_FALSE(sim->Handle("/Da 1.0000,2.0000,3.0000").reply);
  EXPECT_EQ(sim->Handle("Da").text, "Da 1.0000,2.0000,3.0000");
  EXPECT_TRUE(sim->Handle("Ee").text.starts_with("Ee 0,0,0,0,"));
  const Response d = sim->Handle("\x11");
  EXPECT_TRUE(d.text.starts_with("\x11 120.9")) << d.text;
  EXPECT_TRUE(sim->Handle("Ea").text.starts_with("Ea 0,0,0,0,120.9")) << "demo target T1 at about 121 m";
}

}  // namespace
}  // namespace qzv::sim
