// Long ffmpeg work (clip composition, voice-over merge) as jobs: the request answers at once
// with the job's id, the page polls its progress and may stop it. Jobs are kept in memory
// only: a restart ends them, as it ends their ffmpeg.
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

class VideoJobs final : public Service {
 public:
  // The work runs ffmpeg with the given watch; it owns its files and removes what it does
  // not hand on, so a stopped or failed job leaves nothing behind.
  using Work = std::function<JobOutcome(const RunWatch& watch)>;

  explicit VideoJobs(Clock& clock) : clock_(clock) {}
  ~VideoJobs() override { stop(); }

  // Starts the work for `user_id`; the new job's id, or nothing once stopped.
  std::optional<std::string> submit(std::int64_t user_id, std::string kind,
                                    std::optional<double> total_seconds, Work work);

  // The job as the page sees it; nothing when it is not this user's.
  std::optional<nlohmann::json> view(std::int64_t user_id, const std::string& id) const;

  enum class Cancel { not_found, finished, stopping };
  Cancel cancel(std::int64_t user_id, const std::string& id);

  // Ends every running ffmpeg and waits for the jobs to clean up.
  bool stop() override;

 private:
  struct Job;
  void forget_old();

  Clock& clock_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Job>> jobs_;
  bool stopped_ = false;
};

}  // namespace lumora::platform::media
