#pragma once
// A pseudo-terminal whose far end programs open like a serial device.

#include <memory>
#include <string>

#include "instrument/byte_port.h"

namespace qzv::sim {

class PtyHost {
 public:
  PtyHost() = default;
  ~PtyHost();
  PtyHost(const PtyHost&) = delete;
  PtyHost& operator=(const PtyHost&) = delete;

  // Opens the pair; returns an error text or empty.
  std::string Open();
  // The device path to connect to (e.g. /dev/pts/5).
  const std::string& DevicePath() const { return path_; }
  // The simulator's end (once).
  std::unique_ptr<BytePort> TakeHostPort();

 private:
  std::unique_ptr<BytePort> host_;
  int deviceFd_ = -1;  // kept open so the line survives clients coming and going
  std::string path_;
};

}  // namespace qzv::sim
