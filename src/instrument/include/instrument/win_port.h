#pragma once
// A BytePort over a Windows serial line (\\.\COMn), opened for overlapped
// I/O: every wait is a read or write the clock cancels at its time-out.

#include <cstdint>
#include <memory>
#include <string>

#include "instrument/byte_port.h"

namespace qzv {

class WinPort : public BytePort {
 public:
  // Takes ownership of handle, a serial line opened with
  // FILE_FLAG_OVERLAPPED (closed by Close or the destructor).
  explicit WinPort(void* handle);
  ~WinPort() override;
  WinPort(const WinPort&) = delete;
  WinPort& operator=(const WinPort&) = delete;

  bool Write(std::string_view bytes) override;
  std::size_t Available() override;
  std::string Read(std::size_t maxBytes) override;
  void Purge() override;
  bool WaitReadable(std::int64_t timeoutMs) override;
  void SetWriteTimeout(std::uint32_t multiplierMs, std::uint32_t constantMs) override;
  bool Close() override;

 private:
  // One overlapped read of count bytes, cancelled when they have not come
  // within waitMs; appends what came to pending_.
  void ReadLine(std::size_t count, std::uint32_t waitMs);
  bool SetTimeouts();

  void* handle_;
  void* event_;          // ends the waits of reads
  void* writeEvent_;     // and of writes, which may overlap them
  std::string pending_;  // bytes a wait has read ahead of Read
  bool timeoutsSet_ = false;
  std::uint32_t writeMultiplierMs_ = 10;
  std::uint32_t writeConstantMs_ = 1000;
};

// "COM2" → "\\.\COM2", the name under which every COM port opens (COM10
// and above need it); a name already in that form stays.
std::wstring SerialDevicePath(const std::string& name);

// Opens a COM port by the name the operator writes ("COM2", "COM12") for
// this process alone and sets its line: baud, data bits (7 or 8), parity
// (0 none, 1 odd, 2 even), one stop bit, no flow control. Returns the port,
// or nullptr with err set to "Open Port <name> Error!" (cannot open) or
// "SetCommState Error! " and the reason (line settings rejected).
std::unique_ptr<WinPort> OpenSerialDevice(const std::string& name, int baud, int byteSize, int parity,
                                          std::string& err);
// Why the last OpenSerialDevice of this thread could not open its port, for
// the operator: the port does not exist, another program holds it, or the
// Windows error; empty after an open that got the port.
const std::string& LastSerialOpenReason();

// Whether a serial line can be set to this baud rate (1200 to 921600).
bool SupportedBaudRate(int baud);

}  // namespace qzv
