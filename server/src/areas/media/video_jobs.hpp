// Long ffmpeg work (clip composition, voice-over merge) as jobs: the request answers at once
// with the job's id, the page polls its progress and may stop it. A job's row in the database
// holds its state, progress and owner, so any server process answers for it; the ffmpeg run
// belongs to the process that took the job, which keeps the row's heartbeat fresh and stops
// when a stop is asked through the row. A job whose owner went away is answered as failed.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "areas/media/process.hpp"
#include "core/clock.hpp"
#include "core/database.hpp"
#include "core/services.hpp"

namespace lumora::platform::media {

// How a job's work ended.
struct JobOutcome {
  bool ok = false;
  nlohmann::json data;  // the answer's data on success (videoUrl, size, duration)
  std::string message;  // what the user reads
  std::string log;      // ffmpeg's last error lines, for "详情"
  int status = 200;     // the synchronous route's HTTP status for the same end
};

// What a job whose owner process stopped or died is answered with.
inline constexpr const char* kJobOwnerGoneText = "处理该任务的服务已停止，任务已中断，请重新提交";

class VideoJobs final : public Service {
 public:
  // The work runs ffmpeg with the given watch; it owns its files and removes what it does
  // not hand on, so a stopped or failed job leaves nothing behind.
  using Work = std::function<JobOutcome(const RunWatch& watch)>;

  // Without a heartbeat for this long, a running job's owner counts as gone.
  static constexpr std::int64_t kLeaseSeconds = 30;

  // `instance` names this server across its restarts (its host and port), empty when it has
  // no lasting name; running jobs of an earlier run of the same instance are failed at once.
  VideoJobs(Clock& clock, ConnectionPool& pool, std::string instance);
  ~VideoJobs() override { stop(); }

  // Starts the work for `user_id`; the new job's id, or nothing once stopped.
  Result<std::optional<std::string>> submit(Connection& db, std::int64_t user_id, std::string kind,
                                            std::optional<double> total_seconds, Work work);

  // The job as the page sees it; nothing when it is not this user's.
  Result<std::optional<nlohmann::json>> view(Connection& db, std::int64_t user_id,
                                             const std::string& id);

  enum class Cancel { not_found, finished, stopping };
  Result<Cancel> cancel(Connection& db, std::int64_t user_id, const std::string& id);

  // Ends every running ffmpeg and waits for the jobs to clean up.
  bool stop() override;

 private:
  struct Job;
  enum class StopReason { none, cancelled, owner_gone };
  // Writes the job's progress and heartbeat and reads whether a stop was asked.
  void tick(Job& job);
  void beat(std::stop_token stop);
  void finish(Job& job, JobOutcome outcome);
  void forget_old();

  Clock& clock_;
  ConnectionPool& pool_;
  std::string instance_;
  std::string owner_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
  bool stopped_ = false;
  std::jthread heartbeat_;
};

}  // namespace lumora::platform::media
