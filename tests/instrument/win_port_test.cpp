// The Windows serial link. With QZV_ECHO_COM_PORT naming a COM port whose
// far end echoes every byte (scripts/test-windows.sh maps one to a
// pseudo-terminal in Wine), the link is also run over a real line.
#ifdef _WIN32

#include "instrument/win_port.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace qzv {
namespace {

TEST(WinPort, PortNamesAsTheOperatorWritesThem) {
  EXPECT_EQ(SerialDevicePath("COM2"), L"\\\\.\\COM2");
  EXPECT_EQ(SerialDevicePath("COM12"), L"\\\\.\\COM12");
  EXPECT_EQ(SerialDevicePath("\\\\.\\COM3"), L"\\\\.\\COM3");
}

TEST(WinPort, AMissingPortIsNamedWithItsReason) {
  std::string err;
  EXPECT_EQ(OpenSerialDevice("COM77", 9600, 8, 0, err), nullptr);
  EXPECT_EQ(err, "Open Port COM77 Error!");
  EXPECT_NE(LastSerialOpenReason().find("COM77"), std::string::npos) << LastSerialOpenReason();
  EXPECT_NE(LastSerialOpenReason().find("port not found"), std::string::npos) << LastSerialOpenReason();
}

TEST(WinPort, LineSettingsOutsideTheRangesAreRefused) {
  const struct {
    int baud;
    int bits;
    int parity;
    const char* err;
  } cases[] = {
      {9600, 6, 0, "SetCommState Error! data bits 6 (7 or 8)"},
      {9600, 8, 3, "SetCommState Error! parity 3 (0 none, 1 odd, 2 even)"},
      {1000, 8, 0, "SetCommState Error! baud rate 1000 is not supported"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(OpenSerialDevice("NUL", c.baud, c.bits, c.parity, err), nullptr);
    EXPECT_EQ(err, c.err);
  }
}

class EchoLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* port = std::getenv("QZV_ECHO_COM_PORT");
    if (port == nullptr || *port == '\0') {
      GTEST_SKIP() << "QZV_ECHO_COM_PORT not set";
    }
    name_ = port;
  }
  std::string name_;
};

std::int64_t ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
      .count();
}

TEST_F(EchoLine, BytesGoOutAndComeBackWithinTheWait) {
  std::string err;
  auto port = OpenSerialDevice(name_, 9600, 8, 0, err);
  ASSERT_NE(port, nullptr) << err << " " << LastSerialOpenReason();
  port->Purge();
  ASSERT_TRUE(port->Write("%R1Q,5003:\r\n"));
  std::string echoed;
  const auto start = std::chrono::steady_clock::now();
  while (echoed.size() < 12 && ElapsedMs(start) < 5000) {
    if (port->WaitReadable(1000)) {
      echoed += port->Read(2048);
    }
  }
  EXPECT_EQ(echoed, "%R1Q,5003:\r\n");
  EXPECT_EQ(port->Available(), 0u);
}

TEST_F(EchoLine, AWaitWithNothingArrivingEndsAtItsTimeOut) {
  std::string err;
  auto port = OpenSerialDevice(name_, 9600, 8, 0, err);
  ASSERT_NE(port, nullptr) << err << " " << LastSerialOpenReason();
  port->Purge();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(port->WaitReadable(300));
  const std::int64_t waited = ElapsedMs(start);
  EXPECT_GE(waited, 250);
  EXPECT_LT(waited, 3000);
  EXPECT_EQ(port->Read(10), "");
}

TEST_F(EchoLine, ASecondOpenerFindsThePortInUse) {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
    GTEST_SKIP() << "Wine does not keep a serial device to its first opener";
  }
  std::string err;
  auto first = OpenSerialDevice(name_, 9600, 8, 0, err);
  ASSERT_NE(first, nullptr) << err << " " << LastSerialOpenReason();
  auto second = OpenSerialDevice(name_, 9600, 8, 0, err);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(err, "Open Port " + name_ + " Error!");
  EXPECT_NE(LastSerialOpenReason().find("port in use"), std::string::npos) << LastSerialOpenReason();
  first->Close();
  auto third = OpenSerialDevice(name_, 9600, 8, 0, err);
  EXPECT_NE(third, nullptr) << err << " " << LastSerialOpenReason();
}

}  // namespace
}  // namespace qzv

#endif
