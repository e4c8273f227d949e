// Schedulers on a clock, and the services object that starts and stops background work.
#include "core/services.hpp"

namespace lumora::platform {

Scheduler::Scheduler(Clock& clock, Clock::Duration interval, std::function<void()> task)
    : clock_(clock), interval_(interval), task_(std::move(task)) {
  thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
}

void Scheduler::run(std::stop_token stop) {
  Clock::Time next = clock_.now() + interval_;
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
