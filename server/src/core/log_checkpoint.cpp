// The periodic write-ahead log checkpoint (see the header).
#include "core/log_checkpoint.hpp"

#include <spdlog/spdlog.h>

#include <system_error>

namespace lumora::platform {

namespace {

// A checkpoint waits this long for readers of older snapshots; writers wait behind it meanwhile,
// so it gives up early and tries again at the next interval.
constexpr std::chrono::milliseconds kReaderWait{1000};

}  // namespace

LogCheckpointer::LogCheckpointer(Clock& clock, ConnectionPool& pool, std::filesystem::path database,
                                 Clock::Duration interval)
    : pool_(pool),
      log_(database.string() + "-wal"),
      scheduler_(clock, interval, [this] { run_once(); }) {}

void LogCheckpointer::run_once() {
  std::error_code error;
  auto size = std::filesystem::file_size(log_, error);
  if (!error && size > 0) {
    auto lease = pool_.acquire();
    auto done = checkpoint_truncate(*lease, kReaderWait);
    if (!done) spdlog::warn("写前日志检查点失败: {}", done.error());
  }
  {
    std::lock_guard lock(mutex_);
    ++runs_;
  }
  ran_.notify_all();
}

int LogCheckpointer::runs() const {
  std::lock_guard lock(mutex_);
  return runs_;
}

bool LogCheckpointer::wait_for_runs(int count, std::chrono::milliseconds patience) {
  std::unique_lock lock(mutex_);
  return ran_.wait_for(lock, patience, [&] { return runs_ >= count; });
}

}  // namespace lumora::platform
