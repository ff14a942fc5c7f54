#pragma once
// The serial link: opens a port with the configured line settings, writes
// request texts and hands back whatever bytes have arrived. It knows
// nothing about requests and replies (see theodolite_server.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "instrument/byte_port.h"

namespace qzv {

struct CommParams {
  std::string port = "COM2";  // device name as the operating system knows it
  std::int32_t baud = 115200;
  std::uint8_t byteSize = 8;  // data bits, 7 or 8
  std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even
  std::uint8_t stopBits = 0;  // always one stop bit
  std::uint8_t timeoutSec = 5;
};

inline constexpr std::string_view kDefaultCommSettings = "COM2,115200,8,0,1,5";

struct CommSettingsResult {
  CommParams params;
  std::string error;  // empty when the text was read
};

// Reads the communication settings text "port,baud,bits,parity,stop,timeout".
// Baud, data bits and time-out must be integers; the stop-bit field is not
// applied.
CommSettingsResult ParseCommSettings(std::string_view text);
// The settings text of params (stop bits written as "1").
std::string CommSettingsText(const CommParams& params);

// Opens a port by name; the default opens a serial device. Tests and the
// simulator substitute in-process links.
using PortOpener = std::function<std::unique_ptr<BytePort>(const CommParams& params, std::string& err)>;
std::unique_ptr<BytePort> OpenSerialPort(const CommParams& params, std::string& err);

// Largest number of waiting bytes ReadText returns; more are discarded.
inline constexpr std::size_t kMaxWaitingBytes = 2048;

class Tseries_Comm {
 public:
  Tseries_Comm() = default;
  virtual ~Tseries_Comm() = default;
  Tseries_Comm(const Tseries_Comm&) = delete;
  Tseries_Comm& operator=(const Tseries_Comm&) = delete;

  // Opens and configures the port; returns the empty text on success, else
  // "Open Port <name> Error!" or "SetCommState Error! <reason>".
  std::string OpenPort(const std::string& port, std::int32_t baud, std::uint8_t byteSize, std::uint8_t parity,
                       std::uint8_t stopBits);
  // Opens through opener instead of the serial device (empty opener: serial).
  std::string OpenPortWith(const PortOpener& opener, const CommParams& params);
  // Uses an already open port (an in-process link).
  void AttachPort(std::unique_ptr<BytePort> port);
  // Time-outs in ms; only the write limit (multiplier per byte + constant)
  // applies, since reads never block here.
  void SetTimeouts(std::uint32_t readInterval, std::uint32_t readMultiplier, std::uint32_t readConstant,
                   std::uint32_t writeMultiplier, std::uint32_t writeConstant);
  // Writes text (at most 1024 bytes); clears replyComplete and waitCancelled.
  bool WriteText(std::string_view text);
  // All waiting bytes (NUL bytes dropped), or empty; more than 2048 waiting
  // bytes are discarded and give empty text.
  std::string ReadText();
  // Number of received bytes waiting.
  std::size_t InputWaiting() const { return port_ ? port_->Available() : 0; }
  // Blocks until input is waiting or timeoutMs has passed.
  bool WaitForInput(std::int64_t timeoutMs);
  // Discards all waiting input.
  void DiscardInput();
  bool ClosePort();
  bool IsOpen() const { return port_ != nullptr; }

  bool replyComplete = false;
  bool waitCancelled = false;

 private:
  std::unique_ptr<BytePort> port_;
};

}  // namespace qzv
