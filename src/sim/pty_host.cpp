#include "sim/pty_host.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "instrument/fd_port.h"

namespace qzv::sim {

PtyHost::~PtyHost() {
  if (deviceFd_ >= 0) {
    ::close(deviceFd_);
  }
}

std::string PtyHost::Open() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) {
    return std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
  }
  auto port = std::make_unique<FdPort>(master);
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    return std::string("cannot unlock the pseudo-terminal: ") + std::strerror(errno);
  }
  const char* name = ptsname(master);
  if (name == nullptr) {
    return "cannot name the pseudo-terminal";
  }
  path_ = name;
  deviceFd_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (deviceFd_ < 0) {
    return "cannot open " + path_ + ": " + std::strerror(errno);
  }
  // Raw until a client sets its own line: no echo, no CR/LF translation.
  termios tio{};
  if (tcgetattr(deviceFd_, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(deviceFd_, TCSANOW, &tio);
  }
  host_ = std::move(port);
  return {};
}

std::unique_ptr<BytePort> PtyHost::TakeHostPort() {
  return std::move(host_);
}

}  // namespace qzv::sim
