// Building the driver for a model, opening its port, the settings text.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/text.h"
#include "geocom_script.h"
#include "instrument/connect.h"
#include "instrument/leica_tps.h"
#include "instrument/sokkia_set.h"

namespace qzv {
namespace {

enum class Kind { Tps1000, Tps1200, Sokkia, None };

Kind KindOf(const TTheodoliteServer* s) {
  if (s == nullptr) {
    return Kind::None;
  }
  if (dynamic_cast<const TLeicaTPS1200*>(s) != nullptr) {
    return Kind::Tps1200;
  }
  if (dynamic_cast<const TLeicaTPS1000*>(s) != nullptr) {
    return Kind::Tps1000;
  }
  return dynamic_cast<const TsokkiaSet*>(s) != nullptr ? Kind::Sokkia : Kind::None;
}

TEST(ConnectInstrument, ModelTable) {
  const struct {
    const char* model;
    Kind kind;
  } cases[] = {
      {"TCA2003", Kind::Tps1000}, {"TCRA1102", Kind::Tps1000},
      {"TCA1201", Kind::Tps1200}, {"TS15", Kind::Tps1200},
      {"  TS30 ", Kind::Tps1200}, {"TS50", Kind::Tps1200},
      {"SET2C", Kind::Sokkia},    {"SET1X", Kind::Sokkia},
      {"ts30", Kind::None},       {"TS60", Kind::None},
      {"", Kind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    testing::ScriptedOperator op;
    std::unique_ptr<TTheodoliteServer> instr;
    InstrumentParams params;
    params.model = c.model;
    CommParams comm;
    comm.port = "/dev/no-such-port";
    const std::string err = ConnectInstrument(instr, params, comm, {&op, nullptr, {}});
    EXPECT_EQ(KindOf(instr.get()), c.kind);
    if (c.kind == Kind::None) {
      EXPECT_EQ(err, "连接仪器失败!");
      ASSERT_EQ(op.messages.size(), 1u);
      EXPECT_EQ(op.messages[0], std::string("不支持该仪器类型！\r") + Trim(c.model));
    } else {
      EXPECT_EQ(err, "Open Port /dev/no-such-port Error!");
      EXPECT_FALSE(instr->connected);
      EXPECT_EQ(instr->model, Trim(c.model));
      EXPECT_TRUE(op.messages.empty());
    }
  }
}

TEST(ConnectInstrument, MeasuringModeAndIdentity) {
  const struct {
    const char* model;
    std::uint8_t wantedMode;
    std::uint8_t mode;
    std::vector<std::string> lines;
    const char* serialNo;
    const char* finalModel;
  } cases[] = {
      {"TCA2003", 2, 2, {"%R1Q,9031:0", "%R1Q,2020:1", "%R1Q,5003:"}, "24450", "TCA2003"},
      {"TS30", 0, 0, {"%R1Q,9031:0", "%R1Q,5003:"}, "24450", "TS30"},
      {"SET2C", 2, 1, {"A"}, "777", "SET1X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    testing::FakeClock clock;
    testing::ScriptedOperator op;
    testing::ScriptedPort* port = nullptr;
    testing::GeoComScript script;
    script.always["%R1Q,5003:"] = "0,24450";
    PortOpener opener = [&](const CommParams&, std::string&) -> std::unique_ptr<BytePort> {
      auto p = std::make_unique<testing::ScriptedPort>(clock);
      port = p.get();
      script.Attach(*p);
      if (std::string(c.model) == "SET2C") {
        p->peer = [](testing::ScriptedPort& sp, const std::string& line) {
          if (line == "A") {
            sp.Reply("A SET1X,777");
          }
        };
      }
      return p;
    };
    std::unique_ptr<TTheodoliteServer> instr;
    InstrumentParams params{"Leica", c.model, "1", 2.5, 10, c.wantedMode};
    CommParams comm;
    const std::string err = ConnectInstrument(instr, params, comm, {&op, &clock, opener});
    EXPECT_EQ(err, "");
    ASSERT_NE(instr, nullptr);
    EXPECT_TRUE(instr->connected);
    EXPECT_EQ(instr->measureMode, c.mode);
    EXPECT_EQ(port->lines, c.lines);
    EXPECT_EQ(instr->serialNo, c.serialNo);
    EXPECT_EQ(instr->model, c.finalModel);
    EXPECT_EQ(instr->additiveConstant, 2.5);
    EXPECT_EQ(instr->scaleConstant, 10);
    EXPECT_TRUE(op.texts.empty());
    EXPECT_TRUE(instr->Disconnect());
    EXPECT_FALSE(instr->connected);
  }
}

TEST(ConnectInstrument, ReconnectReleasesTheOldObject) {
  std::unique_ptr<TTheodoliteServer> instr = std::make_unique<TTheodoliteServer>("old", false, 3);
  InstrumentParams params;
  params.model = "unknown";
  ConnectInstrument(instr, params, CommParams{});
  EXPECT_EQ(instr, nullptr);
}

TEST(InstrumentSettings, ReadsTheEightFields) {
  const InstrumentSettings s = ParseInstrumentSettings(kDefaultInstrumentSettings);
  EXPECT_EQ(s.params.maker, "Leica");
  EXPECT_EQ(s.params.model, "TCA2003");
  EXPECT_EQ(s.params.serialNo, "24450");
  EXPECT_EQ(s.params.mode, 2);
  EXPECT_EQ(s.distanceWait, 3000);
  EXPECT_EQ(s.turnTime, 1000);
  EXPECT_EQ(InstrumentSettingsText(s.params, s.distanceWait, s.turnTime), kDefaultInstrumentSettings);
  const InstrumentSettings low = ParseInstrumentSettings("Sokkia,SET2C,1,1,-2.5,3,100,200");
  EXPECT_EQ(low.distanceWait, 500);
  EXPECT_EQ(low.turnTime, 1000);
  EXPECT_EQ(low.params.additive, -2.5);
  EXPECT_EQ(low.params.scale, 3);
}

TEST(InstrumentSettings, FieldsOutsideTheirRangeAreErrorsNamingThem) {
  const struct {
    const char* text;
    const char* named;  // empty: no error
  } cases[] = {
      {"Leica,TS30,1,2,0,0,3000,1000", ""},
      {"Leica,TS30,1,,,,,", ""},
      {"Leica,TS30,1,2,0,1e308,3000,1000", "scale"},
      {"Leica,TS30,1,2,0,1001,3000,1000", "scale"},
      {"Leica,TS30,1,2,nan,0,3000,1000", "additive"},
      {"Leica,TS30,1,2,-2000,0,3000,1000", "additive"},
      {"Leica,TS30,1,3,0,0,3000,1000", "measuring mode"},
      {"Leica,TS30,1,1.5,0,0,3000,1000", "measuring mode"},
      {"Leica,TS30,1,2,0,0,99999999,1000", "distance wait"},
      {"Leica,TS30,1,2,0,0,3000,fast", "turn time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const InstrumentSettings s = ParseInstrumentSettings(c.text);
    if (std::string(c.named).empty()) {
      EXPECT_EQ(s.error, "");
    } else {
      EXPECT_NE(s.error.find(c.named), std::string::npos) << s.error;
      EXPECT_TRUE(std::isfinite(s.params.scale) && std::fabs(s.params.scale) <= 1000);
      EXPECT_TRUE(std::isfinite(s.params.additive) && std::fabs(s.params.additive) <= 1000);
    }
  }
}

TEST(InstrumentSettings, UnconnectedInstrumentTakesTheSettings) {
  const auto instr = UnconnectedInstrument(ParseInstrumentSettings("Leica,TS30,361234,0,-2.5,3,4000,3001"));
  EXPECT_EQ(instr->maker, "Leica");
  EXPECT_EQ(instr->model, "TS30");
  EXPECT_EQ(instr->serialNo, "361234");
  EXPECT_EQ(instr->measureMode, 0);
  EXPECT_EQ(instr->additiveConstant, -2.5);
  EXPECT_EQ(instr->scaleConstant, 3);
  EXPECT_EQ(instr->distanceWait, 4000);
  EXPECT_EQ(instr->turnTime, 3001);
  EXPECT_EQ(instr->halfTurnTime, 1500);
  EXPECT_EQ(instr->timeoutSec, 3);
  EXPECT_FALSE(instr->canMeasure);
  EXPECT_FALSE(instr->connected);
}

TEST(InstrumentSettings, ModelLists) {
  EXPECT_EQ(LeicaModels(), (StringList{"TCA2003", "TCRA1102", "TCA1201", "TS15", "TS30", "TS50"}));
  EXPECT_EQ(SokkiaModels(), (StringList{"SET2C", "SET1X"}));
  EXPECT_EQ(MakerNames(), (StringList{"Leica", "Sokkia"}));
}

}  // namespace
}  // namespace qzv
