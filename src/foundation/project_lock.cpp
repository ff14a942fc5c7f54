#include "foundation/project_lock.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include "foundation/files.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace qzv {

namespace {

// The holder keeps the lock for milliseconds: a short poll on the clock
// finds it free soon after without a busy wait.
constexpr std::chrono::milliseconds kPollInterval{10};

#ifdef _WIN32
// Windows locks are mandatory: the locked byte lies far past the holder's
// process id, so that a waiting writer can still read who holds it.
constexpr DWORD kLockOffsetHigh = 0x40000000;

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}
#endif

int OpenLockFile(const std::string& path) {
#ifdef _WIN32
  HANDLE file = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
  }
  return fd;
#else
  return open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

// True when the lock was taken; false with errno set otherwise.
bool TryLock(int fd) {
#ifdef _WIN32
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    return true;
  }
  errno = GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING ? EWOULDBLOCK : EIO;
  return false;
#else
  return flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
}

bool HeldElsewhere(int error) {
  return error == EWOULDBLOCK || error == EAGAIN || error == EACCES || error == EDEADLK;
}

void Unlock(int fd) {
#ifdef _WIN32
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  UnlockFileEx(HandleOf(fd), 0, 1, 0, &at);
  _close(fd);  // closes the handle as well
#else
  close(fd);  // closing the only descriptor releases the lock
#endif
}

int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

// The holder writes its process id into the file, so that a writer that
// gives up can say who holds the project.
void WriteHolder(int fd) {
  const std::string text = std::to_string(ProcessId()) + "\n";
#ifdef _WIN32
  _chsize(fd, 0);
  _lseek(fd, 0, SEEK_SET);
  (void)!_write(fd, text.data(), static_cast<unsigned>(text.size()));
#else
  if (ftruncate(fd, 0) == 0) {
    (void)!pwrite(fd, text.data(), text.size(), 0);
  }
#endif
}

std::string ReadHolder(int fd) {
  char buf[32] = {};
#ifdef _WIN32
  _lseek(fd, 0, SEEK_SET);
  const int n = _read(fd, buf, sizeof buf - 1);
#else
  const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
#endif
  std::string pid;
  for (int i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) {
    pid += buf[i];
  }
  return pid;
}

}  // namespace

ProjectLock::ProjectLock(const std::string& projectDir, std::chrono::milliseconds wait) {
  const std::string path = JoinPath(projectDir, kProjectLockFile);
  fd_ = OpenLockFile(path);
  if (fd_ < 0) {
    error_ = "无法锁定项目 " + projectDir + "：" + path + " (" + std::strerror(errno) + ")";
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!TryLock(fd_)) {
    const int error = errno;
    if (!HeldElsewhere(error) || std::chrono::steady_clock::now() >= deadline) {
      const std::string pid = ReadHolder(fd_);
      if (HeldElsewhere(error)) {
        error_ = "项目 " + projectDir + " 正被另一进程" + (pid.empty() ? "" : "（pid " + pid + "）") +
                 "使用，请稍后再试 (project in use by another process" + (pid.empty() ? "" : ", pid " + pid) +
                 "; lock " + path + ")";
      } else {
        error_ = "无法锁定项目 " + projectDir + "：" + path + " (" + std::strerror(error) + ")";
      }
#ifdef _WIN32
      _close(fd_);
#else
      close(fd_);
#endif
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  WriteHolder(fd_);
}

ProjectLock::~ProjectLock() {
  if (fd_ >= 0) {
    Unlock(fd_);
  }
}

}  // namespace qzv
