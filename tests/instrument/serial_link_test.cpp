// The serial link: settings text, opening ports, the 2048-byte rule.
#include <gtest/gtest.h>

#include "instrument/series_comm.h"
#include "scripted_port.h"

namespace qzv {
namespace {

TEST(CommSettings, ReadsTheSixFields) {
  const struct {
    const char* text;
    const char* port;
    int baud, bits, parity, timeout;
    bool ok;
  } cases[] = {
      {"COM2,115200,8,0,1,5", "COM2", 115200, 8, 0, 5, true},
      {"/dev/ttyUSB0,9600,7,2,2,10", "/dev/ttyUSB0", 9600, 7, 2, 10, true},
      {"COM1;19200;8;1奇校验ODD;1;5", "COM1", 19200, 8, 1, 5, true},
      {"COM2,fast,8,0,1,5", "COM2", 0, 8, 0, 5, false},
      {"COM2,9600,8,0,1,5s", "COM2", 9600, 8, 0, 0, false},
      {"COM2,9600", "COM2", 9600, 0, 0, 0, false},
      {"COM2,0,8,0,1,5", "COM2", 0, 8, 0, 5, false},
      {"COM2,11520,8,0,1,5", "COM2", 0, 8, 0, 5, false},
      {"COM2,9600,6,0,1,5", "COM2", 9600, 6, 0, 5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CommSettingsResult r = ParseCommSettings(c.text);
    EXPECT_EQ(r.error.empty(), c.ok) << r.error;
    EXPECT_EQ(r.params.port, c.port);
    if (c.ok) {
      EXPECT_EQ(r.params.baud, c.baud);
      EXPECT_EQ(r.params.byteSize, c.bits);
      EXPECT_EQ(r.params.parity, c.parity);
      EXPECT_EQ(r.params.timeoutSec, c.timeout);
      EXPECT_EQ(r.params.stopBits, 0) << "always one stop bit";
    }
  }
}

TEST(CommSettings, TextRoundTrip) {
  const CommSettingsResult r = ParseCommSettings(kDefaultCommSettings);
  EXPECT_EQ(CommSettingsText(r.params), "COM2,115200,8,0,1,5");
}

TEST(SerialLink, OpenErrorsNameThePort) {
  const struct {
    const char* port;
    std::int32_t baud;
    const char* err;
  } cases[] = {
      {"COM2", 9600, "Open Port COM2 Error!"},
      {"/dev/no-such-port", 9600, "Open Port /dev/no-such-port Error!"},
  // A device that is no serial line: the system's reason is given.
#ifdef _WIN32
      {"NUL", 9600, "SetCommState Error! NUL: not a serial line"},
#else
      {"/dev/null", 9600, "SetCommState Error! /dev/null: Inappropriate ioctl for device"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    Tseries_Comm link;
    EXPECT_EQ(link.OpenPort(c.port, c.baud, 8, 0, 0), c.err);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_FALSE(link.WriteText("x"));
  }
}

TEST(SerialLink, WriteBeforeOpenFails) {
  Tseries_Comm link;
  EXPECT_FALSE(link.WriteText("%R1Q,5003:"));
  EXPECT_EQ(link.ReadText(), "");
}

TEST(SerialLink, ReadTextReturnsAtMost2048WaitingBytes) {
  const struct {
    std::size_t waiting;
    std::size_t returned;
  } cases[] = {{2048, 2048}, {2049, 0}, {5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.waiting);
    testing::FakeClock clock;
    auto port = std::make_unique<testing::ScriptedPort>(clock);
    testing::ScriptedPort* raw = port.get();
    Tseries_Comm link;
    link.AttachPort(std::move(port));
    raw->Deliver(std::string(c.waiting, 'a'));
    EXPECT_EQ(link.ReadText().size(), c.returned);
    EXPECT_EQ(raw->Available(), 0u) << "discarded or read, nothing stays";
  }
}

TEST(SerialLink, PiecesAreReturnedPieceByPieceAndNulBytesDropped) {
  testing::FakeClock clock;
  auto port = std::make_unique<testing::ScriptedPort>(clock);
  testing::ScriptedPort* raw = port.get();
  Tseries_Comm link;
  link.AttachPort(std::move(port));
  raw->Deliver("%R1P,0,");
  EXPECT_EQ(link.ReadText(), "%R1P,0,");
  raw->Deliver(std::string("0:0\0,1\r\n", 8));
  EXPECT_EQ(link.ReadText(), "0:0,1\r\n");
}

}  // namespace
}  // namespace qzv
