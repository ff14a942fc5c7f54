#pragma once
// The time source of the instrument layer. Waits never spin: a driver that
// must let time pass calls SleepMs, and reply waits block on the port.

#include <cstdint>

namespace qzv {

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time in milliseconds (origin arbitrary).
  virtual std::int64_t NowMs() = 0;
  // Lets ms milliseconds pass; returns at once for ms <= 0.
  virtual void SleepMs(std::int64_t ms) = 0;
};

// The steady clock of the machine.
class SystemClock : public Clock {
 public:
  std::int64_t NowMs() override;
  void SleepMs(std::int64_t ms) override;
};

// One shared instance for objects that were not given a clock.
Clock& DefaultClock();

}  // namespace qzv
