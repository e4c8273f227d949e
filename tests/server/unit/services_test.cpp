// Schedulers on a clock the test moves, and the services object stopping its work at shutdown.
#include "core/services.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::platform {
namespace {

using namespace std::chrono_literals;

// The clock's time at each run of a scheduled task.
class Runs {
 public:
  void note(Clock::Time at) {
    std::lock_guard lock(mutex_);
    at_.push_back(at);
  }
  std::vector<Clock::Time> seen() {
    std::lock_guard lock(mutex_);
    return at_;
  }

 private:
  std::mutex mutex_;
  std::vector<Clock::Time> at_;
};

TEST(SchedulerTest, RunsWhenItsClockReachesEachIntervalAndSkipsMissedRuns) {
  ManualClock clock;
  const Clock::Time start = clock.now();
  Runs runs;
  Services services(clock);
  services.every(1min, [&] { runs.note(clock.now()); });

  clock.wait_for_sleeps(1);
  clock.advance(59s);
  clock.advance(1s);
  clock.wait_for_sleeps(2);
  EXPECT_EQ(runs.seen(), (std::vector<Clock::Time>{start + 1min}));

  // Ten minutes pass at once: one run, and the next one a whole interval after it.
  clock.advance(10min);
  clock.wait_for_sleeps(3);
  clock.advance(1min);
  clock.wait_for_sleeps(4);
  EXPECT_EQ(runs.seen(), (std::vector<Clock::Time>{start + 1min, start + 11min, start + 12min}));
}

TEST(SchedulerTest, StopEndsASleepingSchedulerWithoutMovingTime) {
  ManualClock clock;
  Runs runs;
  Services services(clock);
  services.every(1h, [&] { runs.note(clock.now()); });
  clock.wait_for_sleeps(1);
  ASSERT_NE(services.find<Scheduler>(), nullptr);

  services.stop();
  EXPECT_EQ(services.find<Scheduler>(), nullptr);
  clock.advance(5h);
  EXPECT_TRUE(runs.seen().empty());
}

// A service that notes when it is stopped.
class Recorder final : public Service {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  bool stop() override {
    log_.push_back(name_);
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(ServicesTest, ShutdownStopsEveryServiceNewestFirstAndOnlyOnce) {
  ManualClock clock;
  std::vector<std::string> stopped;
  {
    Services services(clock);
    services.add(std::make_unique<Recorder>("worker", stopped));
    services.add(std::make_unique<Recorder>("scheduler", stopped));
    EXPECT_NE(services.find<Recorder>(), nullptr);
    services.stop();
    EXPECT_EQ(stopped, (std::vector<std::string>{"scheduler", "worker"}));
  }
  // The destructor found nothing left to stop.
  EXPECT_EQ(stopped.size(), 2u);
}

TEST(ClockTest, SystemClockSleepEndsAtOnceWhenStopped) {
  SystemClock clock;
  std::stop_source stop;
  stop.request_stop();
  EXPECT_FALSE(clock.sleep_for(1h, stop.get_token()));
}

}  // namespace
}  // namespace lumora::platform
