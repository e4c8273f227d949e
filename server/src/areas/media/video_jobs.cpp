// The registry of running ffmpeg jobs: progress, cancel and forgetting finished ones.
#include "areas/media/video_jobs.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/security.hpp"
#include "video_edit/progress.hpp"

namespace lumora::platform::media {
namespace {

using nlohmann::json;

// Finished jobs are kept for the page to read their end, then forgotten.
constexpr std::int64_t kKeepFinishedSeconds = 3600;

json number_or_null(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? json(*value) : json(nullptr);
}

}  // namespace

struct VideoJobs::Job {
  std::string id;
  std::int64_t user_id = 0;
  std::string kind;
  std::optional<double> total_seconds;
  std::atomic<bool> stop_requested{false};
  std::thread thread;

  // Guarded by the registry's mutex.
  std::string status = "running";  // running, done, failed, cancelled
  double processed_seconds = 0;
  std::optional<double> speed;
  JobOutcome outcome;
  std::int64_t finished_at = 0;
};

std::optional<std::string> VideoJobs::submit(std::int64_t user_id, std::string kind,
                                             std::optional<double> total_seconds, Work work) {
  auto job = std::make_shared<Job>();
  job->id = random_hex(16);
  job->user_id = user_id;
  job->kind = std::move(kind);
  job->total_seconds = total_seconds;
  std::lock_guard lock(mutex_);
  if (stopped_) return std::nullopt;
  forget_old();
  jobs_.emplace(job->id, job);
  job->thread = std::thread([this, job, work = std::move(work)] {
    auto parser = std::make_shared<video_edit::ProgressParser>(0, std::nullopt);
    RunWatch watch;
    watch.stop = &job->stop_requested;
    watch.on_report = [this, job, parser](std::string_view bytes) {
      auto progress = parser->feed(bytes);
      if (!progress) return;
      std::lock_guard guard(mutex_);
      double processed = progress->processed_seconds;
      if (job->total_seconds) processed = std::min(processed, *job->total_seconds);
      job->processed_seconds = std::max(job->processed_seconds, processed);
      job->speed = progress->speed;
    };
    JobOutcome outcome;
    try {
      outcome = work(watch);
    } catch (const std::exception& e) {
      spdlog::error("video job {} ended abnormally: {}", job->id, e.what());
      outcome = JobOutcome{false, nullptr, "视频处理异常，请稍后重试", "", 500};
    }
    std::lock_guard guard(mutex_);
    job->finished_at = clock_.seconds();
    if (job->stop_requested.load()) {
      job->status = "cancelled";
      job->outcome = JobOutcome{false, nullptr, "已取消合成", "", 409};
    } else {
      job->status = outcome.ok ? "done" : "failed";
      if (outcome.ok && job->total_seconds) job->processed_seconds = *job->total_seconds;
      job->outcome = std::move(outcome);
    }
  });
  return job->id;
}

std::optional<json> VideoJobs::view(std::int64_t user_id, const std::string& id) const {
  std::lock_guard lock(mutex_);
  auto it = jobs_.find(id);
  if (it == jobs_.end() || it->second->user_id != user_id) return std::nullopt;
  const Job& job = *it->second;
  std::optional<double> remaining;
  if (job.status == "running" && job.speed && *job.speed > 0 && job.total_seconds) {
    remaining = std::max(0.0, (*job.total_seconds - job.processed_seconds) / *job.speed);
  }
  json out = {{"id", job.id},
              {"kind", job.kind},
              {"status", job.status},
              {"processedSeconds", job.processed_seconds},
              {"totalSeconds", number_or_null(job.total_seconds)},
              {"speed", number_or_null(job.speed)},
              {"remainingSeconds", number_or_null(remaining)}};
  if (job.status != "running") {
    out["message"] = job.outcome.message;
    out["log"] = job.outcome.log;
    if (job.status == "done") out["result"] = job.outcome.data;
  }
  return out;
}

VideoJobs::Cancel VideoJobs::cancel(std::int64_t user_id, const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = jobs_.find(id);
  if (it == jobs_.end() || it->second->user_id != user_id) return Cancel::not_found;
  if (it->second->status != "running") return Cancel::finished;
  it->second->stop_requested = true;
  return Cancel::stopping;
}

void VideoJobs::forget_old() {
  const std::int64_t now = clock_.seconds();
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    Job& job = *it->second;
    if (job.status != "running" && now - job.finished_at >= kKeepFinishedSeconds) {
      if (job.thread.joinable()) job.thread.detach();  // its work is done; only the return is left
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
}

bool VideoJobs::stop() {
  std::vector<std::shared_ptr<Job>> all;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    for (auto& [id, job] : jobs_) {
      job->stop_requested = true;
      all.push_back(job);
    }
  }
  for (auto& job : all) {
    if (job->thread.joinable()) job->thread.join();
  }
  return true;
}

}  // namespace lumora::platform::media
