// The periodic checkpoint of the write-ahead log: its pages copied into the database and the
// file emptied, so that a busy server's log does not grow for as long as it runs.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "core/database.hpp"
#include "core/services.hpp"

namespace lumora::platform {

class LogCheckpointer final : public Service {
 public:
  // `limit_bytes`: the log's size limit (negative: none).
  LogCheckpointer(Clock& clock, ConnectionPool& pool, std::filesystem::path database,
                  std::int64_t limit_bytes, Clock::Duration interval);
  bool stop() override { return scheduler_.stop(); }

  // Runs ended so far, whether they emptied the log, found it empty or found readers in the way.
  int runs() const;
  // Blocks until `count` runs have ended; false when that took longer than `patience`.
  bool wait_for_runs(int count, std::chrono::milliseconds patience);

 private:
  void run_once();

  ConnectionPool& pool_;
  std::filesystem::path log_;
  std::int64_t limit_bytes_;
  mutable std::mutex mutex_;
  std::condition_variable ran_;
  int runs_ = 0;
  // Last, so that its thread starts once everything above exists and stops before it goes.
  Scheduler scheduler_;
};

}  // namespace lumora::platform
