#pragma once
// The project lock: one writer at a time for the files of a project that
// are read, changed and written back (BAKHIST.TXT, COORDLIB.TXT) or whose
// free name is chosen (station files). It is an advisory lock on the file
// PROJECT.LCK in the project directory, held for the few milliseconds of
// such a step, never for a whole observation; the system drops it when the
// process ends, so a crash leaves no stale lock.

#include <chrono>
#include <string>
#include <string_view>

namespace qzv {

inline constexpr std::string_view kProjectLockFile = "PROJECT.LCK";
// How long a writer waits for another one before it gives up.
inline constexpr std::chrono::milliseconds kProjectLockWait{30000};

class ProjectLock {
 public:
  // Takes the lock of projectDir, waiting up to wait while another process
  // (or another thread) holds it. The lock is not re-entrant: a thread that
  // holds it must not take it again.
  explicit ProjectLock(const std::string& projectDir, std::chrono::milliseconds wait = kProjectLockWait);
  ~ProjectLock();
  ProjectLock(const ProjectLock&) = delete;
  ProjectLock& operator=(const ProjectLock&) = delete;

  bool ok() const { return error_.empty(); }
  // Why the lock was not taken, naming the project and, when it is held, the
  // process holding it.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace qzv
