#include "instrument/series_comm.h"

#include "foundation/number.h"
#include "foundation/text.h"
#ifdef _WIN32
#include "instrument/win_port.h"
#else
#include "instrument/fd_port.h"
#endif
#include "instrument/strict_number.h"

namespace qzv {

CommSettingsResult ParseCommSettings(std::string_view text) {
  CommSettingsResult result;
  const StringList f = SplitTextAuto(text, 6);
  CommParams& p = result.params;
  p.port = Trim(f[0]);
  std::int32_t baud = 0;
  std::int32_t bits = 0;
  std::int32_t timeout = 0;
  if (!ReadWholeInteger(f[1], baud)) {
    result.error = "communication settings: baud rate \"" + f[1] + "\" is not an integer";
  } else if (!SupportedBaudRate(baud)) {
    result.error = "communication settings: baud rate " + std::to_string(baud) +
                   " is not one a serial line takes (1200, 2400, … 115200 … 921600)";
  } else if (!ReadWholeInteger(f[2], bits)) {
    result.error = "communication settings: data bits \"" + f[2] + "\" is not an integer";
  } else if (bits != 7 && bits != 8) {
    result.error = "communication settings: data bits " + std::to_string(bits) + " (7 or 8)";
  } else if (!ReadWholeInteger(f[5], timeout)) {
    result.error = "communication settings: reply time-out \"" + f[5] + "\" is not an integer";
  }
  p.baud = baud;
  p.byteSize = static_cast<std::uint8_t>(bits > 255 ? 255 : bits);
  const std::int32_t parity = StrToIntX(f[3]);
  p.parity = static_cast<std::uint8_t>(parity > 2 ? 0 : parity);
  p.stopBits = 0;
  p.timeoutSec = static_cast<std::uint8_t>(timeout > 255 ? 255 : timeout);
  return result;
}

std::string CommSettingsText(const CommParams& params) {
  return params.port + "," + std::to_string(params.baud) + "," + std::to_string(params.byteSize) + "," +
         std::to_string(params.parity) + ",1," + std::to_string(params.timeoutSec);
}

std::unique_ptr<BytePort> OpenSerialPort(const CommParams& params, std::string& err) {
  return OpenSerialDevice(params.port, params.baud, params.byteSize, params.parity, err);
}

std::string Tseries_Comm::OpenPort(const std::string& port, std::int32_t baud, std::uint8_t byteSize,
                                   std::uint8_t parity, std::uint8_t stopBits) {
  CommParams params;
  params.port = port;
  params.baud = baud;
  params.byteSize = byteSize;
  params.parity = parity;
  params.stopBits = stopBits;
  return OpenPortWith({}, params);
}

std::string Tseries_Comm::OpenPortWith(const PortOpener& opener, const CommParams& params) {
  std::string err;
  ClosePort();
  port_ = opener ? opener(params, err) : OpenSerialPort(params, err);
  if (port_ == nullptr && err.empty()) {
    err = "Open Port " + params.port + " Error!";
  }
  if (!err.empty()) {
    port_.reset();
    return err;
  }
  SetTimeouts(65535, 0, 0, 10, 1000);
  return err;
}

void Tseries_Comm::AttachPort(std::unique_ptr<BytePort> port) {
  ClosePort();
  port_ = std::move(port);
  if (port_) {
    SetTimeouts(65535, 0, 0, 10, 1000);
  }
}

void Tseries_Comm::SetTimeouts(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t writeMultiplier,
                               std::uint32_t writeConstant) {
  if (port_) {
    port_->SetWriteTimeout(writeMultiplier, writeConstant);
  }
}

bool Tseries_Comm::WriteText(std::string_view text) {
  if (!port_) {
    return false;
  }
  const bool ok = port_->Write(text.substr(0, 1024));
  replyComplete = false;
  waitCancelled = false;
  return ok;
}

std::string Tseries_Comm::ReadText() {
  if (!port_) {
    return {};
  }
  const std::size_t waiting = port_->Available();
  if (waiting > kMaxWaitingBytes) {
    port_->Purge();
    return {};
  }
  std::string text = port_->Read(waiting);
  // A stray NUL on the line must not cut off the bytes behind it.
  std::erase(text, '\0');
  return text;
}

bool Tseries_Comm::WaitForInput(std::int64_t timeoutMs) {
  return port_ && port_->WaitReadable(timeoutMs);
}

void Tseries_Comm::DiscardInput() {
  if (port_) {
    port_->Purge();
  }
}

bool Tseries_Comm::ClosePort() {
  if (!port_) {
    return false;
  }
  const bool ok = port_->Close();
  port_.reset();
  return ok;
}

}  // namespace qzv
