// The drivers through the real serial code against the tssim program on a
// pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "../instrument/scripted_port.h"
#include "foundation/angle.h"
#include "instrument/connect.h"
#include "instrument/leica_tps.h"
#include "sim/pty_host.h"
#include "tssim_process.h"

namespace qzv::sim {
namespace {

TEST(PtyEndToEnd, LeicaDriverThroughTheSerialLink) {
  TssimProcess tssim({"--time-scale", "0", "--fault", "split,rpc=2026,count=1,pieces=3", "--fault",
                      "flood,rpc=5004,count=1"});
  ASSERT_TRUE(tssim.device().starts_with("/dev/")) << tssim.device();
  qzv::testing::ScriptedOperator op;
  std::unique_ptr<TTheodoliteServer> instr;
  const InstrumentParams params{"Leica", "TS30", "", 0, 0, 2};
  CommParams comm;
  comm.port = tssim.device();
  comm.baud = 115200;
  comm.timeoutSec = 2;
  ASSERT_EQ(ConnectInstrument(instr, params, comm, {&op, nullptr, {}}), "");
  EXPECT_EQ(instr->serialNo, "24450");
  TTheodoliteServer& d = *instr;

  EXPECT_TRUE(d.IsFaceLeft()) << "reply in three pieces";
  EXPECT_TRUE(d.replyComplete);

  // A turn to T2 of the demo scene (known from the scene, orientation 0).
  EXPECT_TRUE(d.TurnTo(1, DegToRad(88.3), DegToRad(90.5)));
  EXPECT_TRUE(d.FineAim(0.05, 0.05));
  ASSERT_TRUE(d.MeasureDistance(1));
  EXPECT_NEAR(d.LastSlopeDistance(false), 350.1, 0.2);
  ASSERT_TRUE(d.MeasureAngles());

  // More than 2048 bytes waiting are discarded whole.
  d.command = "%R1Q,5004:";
  ASSERT_TRUE(d.SendCommand());
  for (int i = 0; i < 100 && d.InputWaiting() <= 2048; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(d.InputWaiting(), 2048u);
  EXPECT_EQ(d.ReadText(), "");
  EXPECT_EQ(d.InputWaiting(), 0u);
  EXPECT_TRUE(d.IsFaceLeft()) << "the line works after the flood";
  EXPECT_TRUE(op.texts.empty());
  EXPECT_TRUE(d.Disconnect());
  EXPECT_EQ(tssim.Stop(), 0);
}

TEST(PtyEndToEnd, SokkiaDriverThroughTheSerialLink) {
  TssimProcess tssim({"--time-scale", "0", "--model", "SET1X"});
  ASSERT_TRUE(tssim.device().starts_with("/dev/"));
  std::unique_ptr<TTheodoliteServer> instr;
  const InstrumentParams params{"Sokkia", "SET2C", "", 0, 0, 1};
  CommParams comm;
  comm.port = tssim.device();
  comm.baud = 9600;
  comm.timeoutSec = 2;
  ASSERT_EQ(ConnectInstrument(instr, params, comm), "");
  EXPECT_EQ(instr->model, "SET1X") << "the instrument's own model";
  EXPECT_TRUE(instr->MeasureDistance(1));
  EXPECT_NEAR(instr->LastSlopeDistance(false), 120.95, 0.05);
}

TEST(PtyEndToEnd, LineSettingsOnARealTerminal) {
  PtyHost pty;
  ASSERT_EQ(pty.Open(), "");
  const struct {
    std::int32_t baud;
    std::uint8_t bits, parity;
    const char* err;
  } cases[] = {
      {115200, 8, 0, ""},
      {9600, 7, 1, ""},
      {19200, 8, 2, ""},
      {11520, 8, 0, "SetCommState Error! baud rate 11520 is not supported"},  // not a rate the line knows
      {9600, 6, 0, "SetCommState Error! data bits 6 (7 or 8)"},
      {9600, 8, 3, "SetCommState Error! parity 3 (0 none, 1 odd, 2 even)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baud);
    Tseries_Comm link;
    EXPECT_EQ(link.OpenPort(pty.DevicePath(), c.baud, c.bits, c.parity, 0), c.err);
    EXPECT_EQ(link.IsOpen(), std::string(c.err).empty());
    link.ClosePort();
  }
}

}  // namespace
}  // namespace qzv::sim
