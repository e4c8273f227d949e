// Time as background work sees it: read and slept through a clock it is handed, so that tests
// move time instead of waiting for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace lumora::platform {

class Clock {
 public:
  using Time = std::chrono::system_clock::time_point;
  using Duration = std::chrono::milliseconds;

  virtual ~Clock() = default;
  virtual Time now() const = 0;
  // Sleeps until the clock reads `when`; false when `stop` was requested first.
  virtual bool sleep_until(Time when, std::stop_token stop) = 0;

  bool sleep_for(Duration delay, std::stop_token stop) {
    return sleep_until(now() + delay, std::move(stop));
  }
  // Whole seconds since the epoch, the form times are stored in.
  std::int64_t seconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
  }
};

// The machine's clock.
class SystemClock final : public Clock {
 public:
  Time now() const override { return std::chrono::system_clock::now(); }
  bool sleep_until(Time when, std::stop_token stop) override;
};

// A clock that moves only when told to, for tests of schedulers and workers.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(Time start = Time(std::chrono::seconds(1'800'000'000))) : now_(start) {}
  Time now() const override;
  bool sleep_until(Time when, std::stop_token stop) override;
  void advance(Duration step);
  // Blocks until the `count`-th sleep on this clock has begun: a worker has finished what it did
  // before and waits for time, the moment a test may move it.
  void wait_for_sleeps(int count);

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  Time now_;
  int sleeps_ = 0;
};

}  // namespace lumora::platform
