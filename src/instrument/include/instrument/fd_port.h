#pragma once
// A BytePort over a POSIX file descriptor: a serial device or either end of
// a pseudo-terminal. The descriptor is non-blocking; waits use poll().

#include <memory>
#include <string>

#include "instrument/byte_port.h"

namespace qzv {

class FdPort : public BytePort {
 public:
  // Takes ownership of fd (closed by Close or the destructor).
  explicit FdPort(int fd);
  ~FdPort() override;
  FdPort(const FdPort&) = delete;
  FdPort& operator=(const FdPort&) = delete;

  bool Write(std::string_view bytes) override;
  std::size_t Available() override;
  std::string Read(std::size_t maxBytes) override;
  void Purge() override;
  bool WaitReadable(std::int64_t timeoutMs) override;
  void SetWriteTimeout(std::uint32_t multiplierMs, std::uint32_t constantMs) override;
  bool Close() override;

  int fd() const { return fd_; }
  // Claims the device for this port alone until Close.
  void ClaimExclusive();

 private:
  int fd_;
  bool exclusive_ = false;
  std::uint32_t writeMultiplierMs_ = 10;
  std::uint32_t writeConstantMs_ = 1000;
};

// Opens a serial device by name and sets its line: baud, data bits (7 or
// 8), parity (0 none, 1 odd, 2 even), one stop bit, raw bytes. Returns the
// port, or nullptr with err set to "Open Port <name> Error!" (cannot open)
// or "SetCommState Error! " and the reason (line settings rejected, by us or
// by the system, e.g. a device that is no serial line).
std::unique_ptr<FdPort> OpenSerialDevice(const std::string& name, int baud, int byteSize, int parity,
                                         std::string& err);

// Whether a serial line can be set to this baud rate (1200 to 921600).
bool SupportedBaudRate(int baud);

}  // namespace qzv
