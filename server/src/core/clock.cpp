// The system clock and the manual clock tests move by hand.
#include "core/clock.hpp"

namespace lumora::platform {

// Lets threads sleep until a time or a stop request. Manual sleepers and waiting tests share one
// mutex and condition variable, so both kinds of change notify all.
bool SystemClock::sleep_until(Time when, std::stop_token stop) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  // The predicate is never true, so only the deadline or a stop ends the wait.
  wake.wait_until(lock, stop, when, [] { return false; });
  return !stop.stop_requested();
}

Clock::Time ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool ManualClock::sleep_until(Time when, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // Counted under the lock that the wait releases, so an advance after wait_for_sleeps cannot be
  // missed.
  ++sleeps_;
  changed_.notify_all();
  bool reached = changed_.wait(lock, stop, [&] { return now_ >= when; });
  return reached && !stop.stop_requested();
}

void ManualClock::advance(Duration step) {
  {
    std::lock_guard lock(mutex_);
    now_ += step;
  }
  changed_.notify_all();
}

void ManualClock::wait_for_sleeps(int count) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return sleeps_ >= count; });
}

}  // namespace lumora::platform
