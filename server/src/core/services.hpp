// Background work with an owner: the app's services object starts workers and schedulers when
// the app opens and stops them, newest first, at shutdown.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.hpp"

namespace lumora::platform {

class Service {
 public:
  virtual ~Service() = default;
  // Asks the work to end and waits for it. False when it could not end in time (a call in
  // flight); the object must then outlive the process.
  virtual bool stop() = 0;
};

// Runs `task` every `interval` of its clock on a thread of its own. A run that takes longer
// than the interval delays the next one; missed runs are not made up.
class Scheduler final : public Service {
 public:
  Scheduler(Clock& clock, Clock::Duration interval, std::function<void()> task);
  ~Scheduler() override { stop(); }
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  bool stop() override;

 private:
  void run(Clock::Time next, std::stop_token stop);
  Clock& clock_;
  Clock::Duration interval_;
  std::function<void()> task_;
  std::jthread thread_;
};

class Services {
 public:
  explicit Services(Clock& clock) : clock_(clock) {}
  ~Services() { stop(); }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Clock& clock() { return clock_; }

  template <class T>
  T& add(std::unique_ptr<T> service) {
    T& ref = *service;
    running_.push_back(std::move(service));
    return ref;
  }
  Scheduler& every(Clock::Duration interval, std::function<void()> task) {
    return add(std::make_unique<Scheduler>(clock_, interval, std::move(task)));
  }
  // The running service of that type, or null (not started, or already stopped).
  template <class T>
  T* find() const {
    for (const auto& service : running_) {
      if (auto* match = dynamic_cast<T*>(service.get())) return match;
    }
    return nullptr;
  }
  // Stops every service, newest first. Safe to call twice.
  void stop();

 private:
  Clock& clock_;
  std::vector<std::unique_ptr<Service>> running_;
};

}  // namespace lumora::platform
