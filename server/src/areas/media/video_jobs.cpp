// Composition jobs: the owner runs ffmpeg and keeps the row fresh; any process answers from it.
#include "areas/media/video_jobs.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <vector>

#include "core/query.hpp"
#include "core/security.hpp"
#include "video_edit/progress.hpp"

namespace lumora::platform::media {
namespace {

using nlohmann::json;

// Finished jobs are kept for the page to read their end, then forgotten.
constexpr std::int64_t kKeepFinishedSeconds = 3600;
// How often the owner writes progress while ffmpeg reports, and beats while it is silent.
constexpr auto kTickEvery = std::chrono::milliseconds(250);
// This has to stay well below VideoJobs::kLeaseSeconds, or another process would take a silent but
// living job for abandoned.
constexpr auto kBeatEvery = std::chrono::seconds(3);

// JSON has no NaN or infinity, so those and a missing value all reach the page as null.
json number_or_null(const std::optional<double>& value) {
  return value && std::isfinite(*value) ? json(*value) : json(nullptr);
}

// Seconds and speeds are stored as whole thousandths: 12.3456 becomes 12346. Values that are not
// finite are sorted out first because llround has no defined result for them.
std::optional<std::int64_t> thousandths(const std::optional<double>& value) {
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(*value * 1000));
}

// The way back from the row: 12346 becomes 12.346, and a missing value stays missing.
std::optional<double> from_thousandths(const std::optional<std::int64_t>& value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value) / 1000;
}

// The page's view of a job, from whichever side holds it.
struct JobState {
  std::string id, kind, status;
  double processed_seconds = 0;
  std::optional<double> total_seconds, speed;
  std::string message, log;
  json result;
};

// Both branches of VideoJobs::view end here, so a job looks the same whether it was read from
// memory or from its row. Message and log are added only once the job has ended.
json view_of(const JobState& job) {
  std::optional<double> remaining;
  // With 60 seconds in total, 20 processed and a speed of 2, the remaining time is (60 - 20) / 2 =
  // 20 seconds. A speed of zero or below is left out, as it would give no usable quotient.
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
    out["message"] = job.message;
    out["log"] = job.log;
    if (job.status == "done") out["result"] = job.result;
  }
  return out;
}

// The heartbeat sits beside the state because only settle_if_owner_gone needs it; view_of does not
// show it.
struct StoredJob {
  JobState state;
  std::int64_t heartbeat_at = 0;
};

// The user id is part of the condition, so another user's job gives the same empty answer as an
// unknown id.
Result<std::optional<StoredJob>> read_job(Connection& db, std::int64_t user_id,
                                          const std::string& id) {
  return sql::one(
      db,
      "SELECT id, kind, status, total_ms, processed_ms, speed_milli, message, log, result,"
      " heartbeat_at FROM video_jobs WHERE id = ? AND user_id = ?",
      [](sql::Row& row) {
        StoredJob job;
        job.state.id = row.text("id");
        job.state.kind = row.text("kind");
        job.state.status = row.text("status");
        job.state.total_seconds = from_thousandths(row.optional_int64("total_ms"));
        job.state.processed_seconds = static_cast<double>(row.int64("processed_ms")) / 1000;
        job.state.speed = from_thousandths(row.optional_int64("speed_milli"));
        job.state.message = row.text("message");
        job.state.log = row.text("log");
        auto result = row.optional_text("result");
        // With exceptions turned off, malformed text gives a discarded value instead of throwing
        // out of the row callback; a NULL column becomes a JSON null.
        job.state.result = result ? json::parse(*result, nullptr, false) : json(nullptr);
        job.heartbeat_at = row.int64("heartbeat_at");
        return job;
      },
      id, user_id);
}

// A running job whose owner has not beaten within the lease ends as failed, once.
Result<void> settle_if_owner_gone(Connection& db, StoredJob& job, std::int64_t now) {
  // A beat exactly kLeaseSeconds old already counts as lapsed, which matches the <= in the
  // statement below. The two must change together.
  if (job.state.status != "running" || job.heartbeat_at > now - VideoJobs::kLeaseSeconds) {
    return {};
  }
  // The statement tests status and heartbeat again, because the owner may have beaten or ended the
  // job since the row was read; such a row is left as it is.
  auto ended = sql::exec(db,
                         "UPDATE video_jobs SET status = 'failed', message = ?, finished_at = ?"
                         " WHERE id = ? AND status = 'running' AND heartbeat_at <= ?",
                         kJobOwnerGoneText, now, job.state.id, now - VideoJobs::kLeaseSeconds);
  if (!ended) return fail(ended.error());
  job.state.status = "failed";
  job.state.message = kJobOwnerGoneText;
  return {};
}

}  // namespace

// Held by shared_ptr from the registry, the job's own thread and the copies that beat and stop
// take, so erasing it from jobs_ does not destroy it under a user. The id, user, kind and total
// are set before the thread starts and not changed later, so they may be read without the lock.
struct VideoJobs::Job {
  std::string id;
  std::int64_t user_id = 0;
  std::string kind;
  std::optional<double> total_seconds;
  // Atomic because the work gets its address through RunWatch and has no access to the registry's
  // mutex.
  std::atomic<bool> stop_requested{false};
  std::thread thread;
  std::chrono::steady_clock::time_point last_tick;  // the job's own thread only

  // Guarded by the registry's mutex.
  StopReason stop_reason = StopReason::none;
  std::string status = "running";  // running, done, failed, cancelled
  // Reports can only raise this, never lower it, and they are capped at the total when that is
  // known.
  double processed_seconds = 0;
  std::optional<double> speed;
  JobOutcome outcome;
  // Set by finish together with the final status; forget_old counts the keeping time from it.
  std::int64_t finished_at = 0;
};

// The random part makes owner_ differ from start to start, so updates that filter on it leave rows
// of an earlier run alone even under the same instance name.
VideoJobs::VideoJobs(Clock& clock, ConnectionPool& pool, std::string instance)
    : clock_(clock),
      pool_(pool),
      instance_(std::move(instance)),
      owner_((instance_.empty() ? std::string("local") : instance_) + "/" + random_hex(8)) {
  // Without an instance name the rows of an earlier run cannot be told from those of other
  // processes, so they are left to the lease. This has to come before the first submit, as it
  // would also end this run's own jobs.
  if (!instance_.empty()) {
    // This instance's earlier run took these with it.
    auto db = pool_.acquire();
    auto ended = sql::exec(*db,
                           "UPDATE video_jobs SET status = 'failed', message = ?, finished_at = ?"
                           " WHERE status = 'running' AND instance = ?",
                           kJobOwnerGoneText, clock_.seconds(), instance_);
    // A failure here is only logged, since the lease still ends those rows when somebody asks for
    // them.
    if (!ended) spdlog::error("video jobs of an earlier run: {}", ended.error());
  }
  // Started in the constructor's body, when all members exist, because beat uses the registry and
  // tick uses the pool and owner_.
  heartbeat_ = std::jthread([this](std::stop_token stop) { beat(stop); });
}

void VideoJobs::beat(std::stop_token stop) {
  std::mutex idle;
  std::condition_variable_any wake;
  while (true) {
    {
      // The mutex is local and guards nothing; the condition variable merely needs one. As the
      // predicate is always false, the wait ends only by time or by a stop request, which wakes it
      // at once.
      std::unique_lock lock(idle);
      // Paced by real time: the beat carries the app clock's reading, but must not wait on it.
      wake.wait_for(lock, stop, kBeatEvery, [] { return false; });
    }
    if (stop.stop_requested()) return;
    // The running jobs are copied under the lock and ticked outside it, because tick takes mutex_
    // itself. The copied pointers keep a job alive if it is forgotten in between.
    std::vector<std::shared_ptr<Job>> running;
    {
      std::lock_guard lock(mutex_);
      for (auto& [id, job] : jobs_) {
        if (job->status == "running") running.push_back(job);
      }
    }
    for (auto& job : running) tick(*job);
  }
}

// Called from the heartbeat thread and from the job's own thread. It copies the progress under the
// lock, writes it to the row, learns from the row whether to stop, and takes the lock again to
// pass that on.
void VideoJobs::tick(Job& job) {
  double processed = 0;
  std::optional<double> speed;
  {
    std::lock_guard lock(mutex_);
    if (job.status != "running") return;
    processed = job.processed_seconds;
    speed = job.speed;
  }
  // The update matches only a row that still runs under this owner, so besides saving progress its
  // row count tells whether the job has been ended elsewhere.
  auto db = pool_.acquire();
  auto beaten =
      sql::exec(*db,
                "UPDATE video_jobs SET processed_ms = ?, speed_milli = ?, heartbeat_at = ?"
                " WHERE id = ? AND owner = ? AND status = 'running'",
                *thousandths(processed), thousandths(speed), clock_.seconds(), job.id, owner_);
  // A database error does not stop the job; the next tick tries again, and the job is lost only if
  // the beats fail for a whole lease.
  if (!beaten) {
    spdlog::warn("video job {} heartbeat: {}", job.id, beaten.error());
    return;
  }
  StopReason reason = StopReason::none;
  if (*beaten == 0) {
    // Another process judged this one gone and ended the job.
    reason = StopReason::owner_gone;
  } else {
    auto asked = sql::value<std::int64_t>(
        *db, "SELECT cancel_requested FROM video_jobs WHERE id = ?", job.id);
    if (!asked) {
      spdlog::warn("video job {} stop request: {}", job.id, asked.error());
      return;
    }
    // A row that has vanished since the update counts as no request.
    if (asked->value_or(0) != 0) reason = StopReason::cancelled;
  }
  if (reason == StopReason::none) return;
  std::lock_guard lock(mutex_);
  // The first reason stays, because finish chooses between failed and cancelled by it; a later
  // tick must not turn an interruption into a cancellation.
  if (job.stop_reason == StopReason::none) job.stop_reason = reason;
  job.stop_requested = true;
}

// Returns the new id, nothing when the registry has been stopped, or an error when the row could
// not be written; in the last two cases no thread is started.
Result<std::optional<std::string>> VideoJobs::submit(Connection& db, std::int64_t user_id,
                                                     std::string kind,
                                                     std::optional<double> total_seconds,
                                                     Work work) {
  auto job = std::make_shared<Job>();
  job->id = random_hex(16);
  job->user_id = user_id;
  job->kind = std::move(kind);
  job->total_seconds = total_seconds;
  {
    std::lock_guard lock(mutex_);
    // An early way out that saves writing a row during shutdown. The check that counts is the
    // second one, made under the lock that also covers the start of the thread.
    if (stopped_) return std::optional<std::string>();
    forget_old();
  }
  // One reading serves for the cut-off times, the creation and the first beat, so a new job begins
  // with a full lease.
  const std::int64_t now = clock_.seconds();
  // Ended jobs are read for an hour; running ones nobody beat for as long are ended too.
  auto old = sql::exec(db,
                       "DELETE FROM video_jobs WHERE finished_at <= ?"
                       " OR (status = 'running' AND heartbeat_at <= ?)",
                       now - kKeepFinishedSeconds, now - kKeepFinishedSeconds - kLeaseSeconds);
  if (!old) return fail(old.error());
  // The row has to exist before the thread starts, since tick takes an update that matches no row
  // as a sign that the job was lost.
  auto added = sql::exec(db,
                         "INSERT INTO video_jobs (id, user_id, kind, status, instance, owner,"
                         " total_ms, created_at, heartbeat_at) VALUES (?, ?, ?, 'running', ?, ?,"
                         " ?, ?, ?)",
                         job->id, user_id, job->kind, instance_, owner_, thousandths(total_seconds),
                         now, now);
  if (!added) return fail(added.error());

  // The lock is held from this check until the thread is stored in the job. So stop either finds
  // the job with a thread to join, or has already set stopped_ and the job ends right here.
  std::unique_lock lock(mutex_);
  if (stopped_) {
    // finish takes mutex_ itself, so it must be released first. The job is not in jobs_ yet, so no
    // other thread can see its stop_reason being written.
    lock.unlock();
    job->stop_reason = StopReason::owner_gone;
    finish(*job, JobOutcome{});
    return std::optional<std::string>();
  }
  jobs_.emplace(job->id, job);
  job->thread = std::thread([this, job, work = std::move(work)] {
    auto parser = std::make_shared<video_edit::ProgressParser>(0, std::nullopt);
    RunWatch watch;
    watch.stop = &job->stop_requested;
    watch.on_report = [this, job, parser](std::string_view bytes) {
      auto progress = parser->feed(bytes);
      if (!progress) return;
      {
        std::lock_guard guard(mutex_);
        double processed = progress->processed_seconds;
        // Capped at the total and never moved back: with a total of 60, reports of 58, 57 and 61
        // are kept as 58, 58 and 60.
        if (job->total_seconds) processed = std::min(processed, *job->total_seconds);
        job->processed_seconds = std::max(job->processed_seconds, processed);
        job->speed = progress->speed;
      }
      auto at = std::chrono::steady_clock::now();
      // Reports may come far more often than the row needs them. The tick stays outside the
      // guarded block above because it locks the same mutex.
      if (at - job->last_tick >= kTickEvery) {
        job->last_tick = at;
        tick(*job);
      }
    };
    JobOutcome outcome;
    // An exception leaving a thread's function would end the whole process, and finish would not
    // run, so it is turned into a failed outcome.
    try {
      outcome = work(watch);
    } catch (const std::exception& e) {
      spdlog::error("video job {} ended abnormally: {}", job->id, e.what());
      outcome = JobOutcome{false, nullptr, "视频处理异常，请稍后重试", "", 500};
    }
    finish(*job, std::move(outcome));
  });
  return std::optional<std::string>(job->id);
}

// Ends the job here, then in its row (outside the registry's lock: the pool may be busy with
// requests that wait for that lock).
void VideoJobs::finish(Job& job, JobOutcome outcome) {
  // Copies for the row, filled under the lock so that the write below can do without it.
  std::string status, message, log;
  std::optional<std::string> result;
  double processed = 0;
  std::int64_t finished_at = 0;
  {
    std::lock_guard lock(mutex_);
    job.finished_at = clock_.seconds();
    // A stop outranks the work's own result: even a work that succeeded just as the stop came in
    // ends as cancelled or interrupted, and its outcome is dropped.
    if (job.stop_requested.load() || job.stop_reason != StopReason::none) {
      if (job.stop_reason == StopReason::owner_gone) {
        job.status = "failed";
        job.outcome = JobOutcome{false, nullptr, kJobOwnerGoneText, "", 503};
      } else {
        job.status = "cancelled";
        job.outcome = JobOutcome{false, nullptr, "已取消合成", "", 409};
      }
    } else {
      job.status = outcome.ok ? "done" : "failed";
      // The last report can fall short of the end, so a finished job is set to its full length.
      if (outcome.ok && job.total_seconds) job.processed_seconds = *job.total_seconds;
      job.outcome = std::move(outcome);
    }
    status = job.status;
    message = job.outcome.message;
    log = job.outcome.log;
    // Left empty for every other status, so the row holds a result only for a job that is done.
    if (job.status == "done") result = job.outcome.data.dump();
    processed = job.processed_seconds;
    finished_at = job.finished_at;
  }
  auto db = pool_.acquire();
  // If another process has already ended the row, the status condition matches nothing and that
  // earlier end stands.
  auto kept = sql::exec(*db,
                        "UPDATE video_jobs SET status = ?, message = ?, log = ?, result = ?,"
                        " processed_ms = ?, finished_at = ?, heartbeat_at = ?"
                        " WHERE id = ? AND owner = ? AND status = 'running'",
                        status, message, log, result, *thousandths(processed), finished_at,
                        finished_at, job.id, owner_);
  if (!kept) spdlog::error("video job {} end not kept: {}", job.id, kept.error());
}

Result<std::optional<json>> VideoJobs::view(Connection& db, std::int64_t user_id,
                                            const std::string& id) {
  {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(id);
    if (it != jobs_.end()) {
      // This process runs it: its own reading is the freshest.
      const Job& job = *it->second;
      // Somebody else's job is answered like an unknown id, so the reply does not tell that it
      // exists.
      if (job.user_id != user_id) return std::optional<json>();
      // Filled by position, so this order must follow the order of the fields in JobState. The
      // values are copied while the lock is held.
      JobState state{job.id,
                     job.kind,
                     job.status,
                     job.processed_seconds,
                     job.total_seconds,
                     job.speed,
                     job.outcome.message,
                     job.outcome.log,
                     job.outcome.data};
      return std::optional<json>(view_of(state));
    }
  }
  auto stored = read_job(db, user_id, id);
  if (!stored) return fail(stored.error());
  if (!*stored) return std::optional<json>();
  // Done before the view is built, so that a job whose owner is gone does not go on showing as
  // running.
  if (auto ok = settle_if_owner_gone(db, **stored, clock_.seconds()); !ok) return fail(ok.error());
  return std::optional<json>(view_of((*stored)->state));
}

Result<VideoJobs::Cancel> VideoJobs::cancel(Connection& db, std::int64_t user_id,
                                            const std::string& id) {
  {
    std::lock_guard lock(mutex_);
    auto it = jobs_.find(id);
    if (it != jobs_.end()) {
      Job& job = *it->second;
      if (job.user_id != user_id) return Cancel::not_found;
      if (job.status != "running") return Cancel::finished;
      if (job.stop_reason == StopReason::none) job.stop_reason = StopReason::cancelled;
      job.stop_requested = true;
      // The job has not ended yet at this point; its own thread does that in finish, once the work
      // has returned.
      return Cancel::stopping;
    }
  }
  // Another process runs it: the stop is asked through the row, seen at its owner's next tick.
  auto stored = read_job(db, user_id, id);
  if (!stored) return fail(stored.error());
  if (!*stored) return Cancel::not_found;
  // A job whose owner is gone has nobody left to see the request, so it is ended here and answered
  // as finished.
  if (auto ok = settle_if_owner_gone(db, **stored, clock_.seconds()); !ok) return fail(ok.error());
  if ((*stored)->state.status != "running") return Cancel::finished;
  auto asked = sql::exec(
      db, "UPDATE video_jobs SET cancel_requested = 1 WHERE id = ? AND status = 'running'", id);
  if (!asked) return fail(asked.error());
  // No matching row means that the job ended after it was read.
  return *asked > 0 ? Cancel::stopping : Cancel::finished;
}

// The caller must hold mutex_. Running jobs are never dropped, however old they are.
void VideoJobs::forget_old() {
  const std::int64_t now = clock_.seconds();
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    Job& job = *it->second;
    if (job.status != "running" && now - job.finished_at >= kKeepFinishedSeconds) {
      // Destroying a thread that is still joinable would end the process, so it is detached before
      // the registry lets go of the job.
      if (job.thread.joinable()) job.thread.detach();  // its work is done; only the return is left
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
}

// The order matters: refuse new jobs and flag the present ones under the lock, end the heartbeat,
// then join the jobs' threads. It must not be called from a job's own thread, which would wait for
// itself.
bool VideoJobs::stop() {
  std::vector<std::shared_ptr<Job>> all;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    for (auto& [id, job] : jobs_) {
      // Nobody asked for this stop: the job ends as interrupted, not as cancelled.
      if (job->stop_reason == StopReason::none) job->stop_reason = StopReason::owner_gone;
      job->stop_requested = true;
      // The pointers are collected so that the joins can run without the lock; a job thread needs
      // mutex_ in finish and would otherwise never end.
      all.push_back(job);
    }
  }
  if (heartbeat_.joinable()) {
    heartbeat_.request_stop();
    heartbeat_.join();
  }
  // Jobs that ended earlier are joined too, since their threads stay joinable until then. Each
  // running one has tried to write its end to the row by the time its join returns.
  for (auto& job : all) {
    if (job->thread.joinable()) job->thread.join();
  }
  return true;
}

}  // namespace lumora::platform::media
