#include "instrument/fd_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace qzv {

namespace {

std::int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FdPort::FdPort(int fd) : fd_(fd) {
  if (fd_ >= 0) {
    const int flags = fcntl(fd_, F_GETFL);
    fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  }
}

FdPort::~FdPort() {
  Close();
}

bool FdPort::Write(std::string_view bytes) {
  if (fd_ < 0) {
    return false;
  }
  const std::int64_t deadline =
      SteadyMs() + static_cast<std::int64_t>(writeMultiplierMs_) * static_cast<std::int64_t>(bytes.size()) +
      writeConstantMs_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      return false;
    }
    const std::int64_t left = deadline - SteadyMs();
    if (left <= 0) {
      return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, 60000)));
  }
  return true;
}

std::size_t FdPort::Available() {
  if (fd_ < 0) {
    return 0;
  }
  int n = 0;
  if (ioctl(fd_, FIONREAD, &n) != 0 || n < 0) {
    return 0;
  }
  return static_cast<std::size_t>(n);
}

std::string FdPort::Read(std::size_t maxBytes) {
  std::string out;
  if (fd_ < 0 || maxBytes == 0) {
    return out;
  }
  out.resize(maxBytes);
  const ssize_t n = ::read(fd_, out.data(), maxBytes);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

void FdPort::Purge() {
  if (fd_ < 0) {
    return;
  }
  if (tcflush(fd_, TCIFLUSH) == 0 && Available() == 0) {
    return;
  }
  char buf[4096];
  while (::read(fd_, buf, sizeof buf) > 0) {
  }
}

bool FdPort::WaitReadable(std::int64_t timeoutMs) {
  if (fd_ < 0) {
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  const int ms = static_cast<int>(std::clamp<std::int64_t>(timeoutMs, 0, 600000));
  const int r = ::poll(&p, 1, ms);
  if (r > 0 && (p.revents & (POLLHUP | POLLERR)) != 0 && (p.revents & POLLIN) == 0) {
    // The peer is gone; sleep out the time-out instead of returning at once
    // forever, so a caller's deadline loop does not spin.
    ::poll(nullptr, 0, ms);
    return false;
  }
  return r > 0 && (p.revents & POLLIN) != 0;
}

void FdPort::SetWriteTimeout(std::uint32_t multiplierMs, std::uint32_t constantMs) {
  writeMultiplierMs_ = multiplierMs;
  writeConstantMs_ = constantMs;
}

void FdPort::ClaimExclusive() {
  exclusive_ = fd_ >= 0 && ioctl(fd_, TIOCEXCL) == 0;
}

bool FdPort::Close() {
  if (fd_ < 0) {
    return false;
  }
  if (exclusive_) {
    // Other holders of the device (a simulator keeping its pseudo-terminal
    // open) would otherwise keep it locked against the next connection.
    ioctl(fd_, TIOCNXCL);
    exclusive_ = false;
  }
  const int r = ::close(fd_);
  fd_ = -1;
  return r == 0;
}

namespace {

bool BaudConstant(int baud, speed_t& speed) {
  static const std::pair<int, speed_t> kRates[] = {
      {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
      {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
      {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (const auto& [rate, constant] : kRates) {
    if (rate == baud) {
      speed = constant;
      return true;
    }
  }
  return false;
}

}  // namespace

bool SupportedBaudRate(int baud) {
  speed_t speed = B0;
  return BaudConstant(baud, speed);
}

std::unique_ptr<FdPort> OpenSerialDevice(const std::string& name, int baud, int byteSize, int parity,
                                         std::string& err) {
  err.clear();
  const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = "Open Port " + name + " Error!";
    return nullptr;
  }
  auto port = std::make_unique<FdPort>(fd);
  // Exclusive use, as a serial line has one owner.
  port->ClaimExclusive();
  termios tio{};
  speed_t speed = B0;
  std::string reason;
  if (byteSize != 7 && byteSize != 8) {
    reason = "data bits " + std::to_string(byteSize) + " (7 or 8)";
  } else if (parity < 0 || parity > 2) {
    reason = "parity " + std::to_string(parity) + " (0 none, 1 odd, 2 even)";
  } else if (!BaudConstant(baud, speed)) {
    reason = "baud rate " + std::to_string(baud) + " is not supported";
  } else if (tcgetattr(fd, &tio) != 0) {
    reason = name + ": " + std::strerror(errno);
  }
  if (!reason.empty()) {
    err = "SetCommState Error! " + reason;
    port->Close();
    return nullptr;
  }
  // Raw bytes: no echo, no line editing, no CR/LF translation.
  tio.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  tio.c_cflag |= CLOCAL | CREAD | (byteSize == 7 ? CS7 : CS8);
  if (parity != 0) {
    tio.c_cflag |= PARENB;
    if (parity == 1) {
      tio.c_cflag |= PARODD;
    }
    tio.c_iflag |= INPCK;
  } else {
    tio.c_iflag &= ~static_cast<tcflag_t>(INPCK);
  }
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    err = "SetCommState Error! " + name + ": " + std::strerror(errno);
    port->Close();
    return nullptr;
  }
  return port;
}

}  // namespace qzv
