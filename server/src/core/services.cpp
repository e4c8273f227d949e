// Schedulers on a clock, and the services object that starts and stops background work.
#include "core/services.hpp"

namespace lumora::platform {

Scheduler::Scheduler(Clock& clock, Clock::Duration interval, std::function<void()> task)
    : clock_(clock), interval_(interval), task_(std::move(task)) {
  // The first run is due one interval after now, not after the thread happens to start, so a
  // test that moves the clock right away sees it.
  Clock::Time first = clock_.now() + interval_;
  thread_ = std::jthread([this, first](std::stop_token stop) { run(first, std::move(stop)); });
}

void Scheduler::run(Clock::Time next, std::stop_token stop) {
  while (clock_.sleep_until(next, stop)) {
    task_();
    next += interval_;
    if (Clock::Time now = clock_.now(); next <= now) next = now + interval_;
  }
}

bool Scheduler::stop() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  return true;
}

void Services::stop() {
  while (!running_.empty()) {
    std::unique_ptr<Service> service = std::move(running_.back());
    running_.pop_back();
    // Work still in flight keeps its object: it is let go, not destroyed under the thread.
    if (!service->stop()) (void)service.release();
  }
}

}  // namespace lumora::platform
