#include "instrument/win_port.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace qzv {

namespace {

constexpr std::size_t kReadChunk = 4096;
// The longest single wait asked of the driver; callers loop on their own
// deadlines.
constexpr std::int64_t kMaxWaitMs = 600000;

thread_local std::string lastOpenReason;

HANDLE Handle(void* h) {
  return static_cast<HANDLE>(h);
}

// Waits for an overlapped operation started on handle; cancels it when it
// has not ended within waitMs. The bytes moved, or -1 on failure.
std::int64_t FinishOverlapped(HANDLE handle, OVERLAPPED& ov, BOOL started, DWORD waitMs) {
  DWORD moved = 0;
  if (started) {
    return GetOverlappedResult(handle, &ov, &moved, FALSE) ? static_cast<std::int64_t>(moved) : -1;
  }
  if (GetLastError() != ERROR_IO_PENDING) {
    return -1;
  }
  if (WaitForSingleObject(ov.hEvent, waitMs) != WAIT_OBJECT_0) {
    CancelIoEx(handle, &ov);
  }
  // Waits for the cancellation too: ov and the buffer must outlive the I/O.
  if (!GetOverlappedResult(handle, &ov, &moved, TRUE)) {
    return GetLastError() == ERROR_OPERATION_ABORTED ? static_cast<std::int64_t>(moved) : -1;
  }
  return static_cast<std::int64_t>(moved);
}

}  // namespace

std::wstring SerialDevicePath(const std::string& name) {
  std::wstring wide(name.begin(), name.end());  // port names are ASCII
  if (wide.rfind(L"\\\\.\\", 0) == 0) {
    return wide;
  }
  return L"\\\\.\\" + wide;
}

WinPort::WinPort(void* handle)
    : handle_(handle),
      event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      writeEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WinPort::~WinPort() {
  Close();
  for (void* event : {event_, writeEvent_}) {
    if (event != nullptr) {
      CloseHandle(Handle(event));
    }
  }
}

bool WinPort::SetTimeouts() {
  if (timeoutsSet_) {
    return true;
  }
  // No read time-out: a read ends when its bytes are there, and every wait
  // for them is our own, on the clock, ended by CancelIoEx. (Drivers and
  // emulators differ in the "return at once"/"first byte" special values.)
  COMMTIMEOUTS t{};
  t.WriteTotalTimeoutMultiplier = writeMultiplierMs_;
  t.WriteTotalTimeoutConstant = writeConstantMs_;
  timeoutsSet_ = SetCommTimeouts(Handle(handle_), &t) != 0;
  return timeoutsSet_;
}

void WinPort::ReadLine(std::size_t count, std::uint32_t waitMs) {
  if (handle_ == nullptr || event_ == nullptr || count == 0 || !SetTimeouts()) {
    return;
  }
  std::array<char, kReadChunk> buf{};
  OVERLAPPED ov{};
  ov.hEvent = Handle(event_);
  ResetEvent(ov.hEvent);
  const DWORD wanted = static_cast<DWORD>(std::min(count, buf.size()));
  const BOOL started = ReadFile(Handle(handle_), buf.data(), wanted, nullptr, &ov);
  const std::int64_t n = FinishOverlapped(Handle(handle_), ov, started, waitMs);
  if (n > 0) {
    pending_.append(buf.data(), static_cast<std::size_t>(n));
  }
}

bool WinPort::Write(std::string_view bytes) {
  if (handle_ == nullptr || writeEvent_ == nullptr) {
    return false;
  }
  const std::int64_t budget =
      static_cast<std::int64_t>(writeMultiplierMs_) * static_cast<std::int64_t>(bytes.size()) +
      writeConstantMs_;
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED ov{};
    ov.hEvent = Handle(writeEvent_);
    ResetEvent(ov.hEvent);
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 16));
    const BOOL started = WriteFile(Handle(handle_), bytes.data() + done, chunk, nullptr, &ov);
    const std::int64_t n =
        FinishOverlapped(Handle(handle_), ov, started, static_cast<DWORD>(std::min(budget, kMaxWaitMs)));
    if (n <= 0) {
      return false;  // failed, or the write time-out passed with nothing sent
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t WinPort::Available() {
  if (handle_ == nullptr) {
    return pending_.size();
  }
  DWORD errors = 0;
  COMSTAT stat{};
  if (!ClearCommError(Handle(handle_), &errors, &stat)) {
    return pending_.size();
  }
  return pending_.size() + stat.cbInQue;
}

std::string WinPort::Read(std::size_t maxBytes) {
  // Only what the line holds, which is there at once; the guard only ends
  // a read a driver would not.
  const std::size_t held = Available() - pending_.size();
  if (pending_.size() < maxBytes && held > 0) {
    ReadLine(std::min(held, maxBytes - pending_.size()), 1000);
  }
  const std::size_t n = std::min(maxBytes, pending_.size());
  std::string out = pending_.substr(0, n);
  pending_.erase(0, n);
  return out;
}

void WinPort::Purge() {
  pending_.clear();
  if (handle_ != nullptr) {
    PurgeComm(Handle(handle_), PURGE_RXCLEAR | PURGE_RXABORT);
  }
}

bool WinPort::WaitReadable(std::int64_t timeoutMs) {
  if (!pending_.empty()) {
    return true;
  }
  // One byte read ahead: the read ends when it comes, or the clock ends it.
  ReadLine(1, static_cast<std::uint32_t>(std::clamp<std::int64_t>(timeoutMs, 0, kMaxWaitMs)));
  return !pending_.empty();
}

void WinPort::SetWriteTimeout(std::uint32_t multiplierMs, std::uint32_t constantMs) {
  writeMultiplierMs_ = multiplierMs;
  writeConstantMs_ = constantMs;
  timeoutsSet_ = false;  // the next read sets the line's time-outs again
}

bool WinPort::Close() {
  if (handle_ == nullptr) {
    return false;
  }
  const bool closed = CloseHandle(Handle(handle_)) != 0;
  handle_ = nullptr;
  return closed;
}

const std::string& LastSerialOpenReason() {
  return lastOpenReason;
}

bool SupportedBaudRate(int baud) {
  static constexpr int kRates[] = {1200,  2400,   4800,   9600,   19200, 38400,
                                   57600, 115200, 230400, 460800, 921600};
  return std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
}

std::unique_ptr<WinPort> OpenSerialDevice(const std::string& name, int baud, int byteSize, int parity,
                                          std::string& err) {
  err.clear();
  lastOpenReason.clear();
  // No sharing: a serial line has one owner, and a second opener gets
  // ERROR_ACCESS_DENIED.
  HANDLE handle = CreateFileW(SerialDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    err = "Open Port " + name + " Error!";
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      lastOpenReason = "端口 " + name + " 不存在 (port not found)";
    } else if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) {
      lastOpenReason = "端口 " + name + " 正被其它程序使用 (port in use)";
    } else {
      lastOpenReason = "端口 " + name + " 无法打开 (Windows error " + std::to_string(error) + ")";
    }
    return nullptr;
  }
  lastOpenReason.clear();
  auto port = std::make_unique<WinPort>(handle);
  std::string reason;
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (byteSize != 7 && byteSize != 8) {
    reason = "data bits " + std::to_string(byteSize) + " (7 or 8)";
  } else if (parity < 0 || parity > 2) {
    reason = "parity " + std::to_string(parity) + " (0 none, 1 odd, 2 even)";
  } else if (!SupportedBaudRate(baud)) {
    reason = "baud rate " + std::to_string(baud) + " is not supported";
  } else if (!GetCommState(handle, &dcb)) {
    reason = name + ": not a serial line";
  }
  if (!reason.empty()) {
    err = "SetCommState Error! " + reason;
    return nullptr;
  }
  dcb.BaudRate = static_cast<DWORD>(baud);
  dcb.ByteSize = static_cast<BYTE>(byteSize);
  dcb.Parity = parity == 0 ? NOPARITY : (parity == 1 ? ODDPARITY : EVENPARITY);
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  dcb.fParity = parity != 0 ? TRUE : FALSE;
  // Raw bytes, no flow control: as the POSIX side sets the line.
  dcb.fOutxCtsFlow = FALSE;
  dcb.fOutxDsrFlow = FALSE;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  dcb.fDsrSensitivity = FALSE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
  dcb.fErrorChar = FALSE;
  dcb.fNull = FALSE;
  dcb.fAbortOnError = FALSE;
  if (!SetCommState(handle, &dcb)) {
    err = "SetCommState Error! " + name + " (Windows error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
  return port;
}

}  // namespace qzv
