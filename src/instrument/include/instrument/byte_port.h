#pragma once
// A byte pipe to an instrument: a serial device, a pseudo-terminal or an
// in-process link. The serial link and the drivers see only this interface.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qzv {

class BytePort {
 public:
  virtual ~BytePort() = default;
  // Writes all bytes; false when the write failed or did not finish within
  // the port's write time-out.
  virtual bool Write(std::string_view bytes) = 0;
  // Number of received bytes waiting to be read.
  virtual std::size_t Available() = 0;
  // Up to maxBytes of the waiting bytes; never blocks.
  virtual std::string Read(std::size_t maxBytes) = 0;
  // Discards every waiting received byte.
  virtual void Purge() = 0;
  // Blocks until bytes are waiting or timeoutMs has passed; true when bytes
  // are waiting. A closed peer also ends the wait.
  virtual bool WaitReadable(std::int64_t timeoutMs) = 0;
  // Write time-out: multiplierMs per byte plus constantMs.
  virtual void SetWriteTimeout(std::uint32_t multiplierMs, std::uint32_t constantMs) {
    (void)multiplierMs;
    (void)constantMs;
  }
  virtual bool Close() = 0;
};

}  // namespace qzv
