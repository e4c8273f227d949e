// The periodic write-ahead log checkpoint (see the header).
#include "core/log_checkpoint.hpp"

#include <spdlog/spdlog.h>

#include <system_error>

namespace lumora::platform {

namespace {

// A checkpoint waits for readers of older snapshots with writers held behind it, so it waits
// only while the log is over its limit, and then briefly; else it tries once and leaves the
// rest to the next interval.
constexpr std::chrono::milliseconds kReaderWait{1000};

}  // namespace

LogCheckpointer::LogCheckpointer(Clock& clock, ConnectionPool& pool, std::filesystem::path database,
                                 std::int64_t limit_bytes, Clock::Duration interval)
    : pool_(pool),
      log_(database.string() + "-wal"),
      limit_bytes_(limit_bytes),
      scheduler_(clock, interval, [this] { run_once(); }) {}

void LogCheckpointer::run_once() {
  std::error_code error;
  auto size = std::filesystem::file_size(log_, error);
  if (!error && size > 0) {
    auto lease = pool_.acquire();
    bool over = limit_bytes_ >= 0 && size > static_cast<std::uintmax_t>(limit_bytes_);
    auto done = checkpoint_truncate(*lease, over ? kReaderWait : std::chrono::milliseconds(0));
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
