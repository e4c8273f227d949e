// Voice and video clone jobs: queued by the routes, processed one at a time on a thread of
// their own with the owner's provider keys.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "areas/humans/provider_media.hpp"
#include "core/clock.hpp"
#include "core/database.hpp"
#include "core/lease.hpp"
#include "core/services.hpp"
#include "lib/result.hpp"

namespace lumora::platform::humans {

enum class JobKind { Voice, Video };

// What the worker needs from the rest of the server; each call gets the worker's connection.
struct WorkerConfig {
  std::filesystem::path database;
  // Polls wait on this clock, so tests move time instead of sleeping.
  Clock* clock = nullptr;
  // Each job is claimed as this runner while it is worked on, so that of several processes on
  // one database one calls the provider.
  lease::Runner runner;
  ProviderOrigins origins;
  std::optional<std::chrono::milliseconds> poll_interval;
  // The owner's usable keys, primary first.
  std::function<Result<std::vector<ProviderKey>>(Connection&, std::int64_t user)> keys;
  // Counts a call made with a key.
  std::function<void(Connection&, std::int64_t key_id, bool success)> note_use;
  // The stored file behind an /uploads/… address, only when that user owns it.
  std::function<std::optional<std::filesystem::path>(Connection&, std::int64_t user,
                                                     const std::string& url)>
      upload_file;
  // Keeps a result as the user's own upload and answers its address.
  std::function<Result<std::string>(Connection&, std::int64_t user, const Media& media,
                                    const std::string& name)>
      store_result;
};
inline constexpr const char* kNoKeyReason =
    "未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加后重新创建";

class CloneWorker final : public Service {
 public:
  // Opens its own connection and picks up jobs left unfinished by an earlier run: those no live
  // lease holds (their runner let go, or died and its lease ran out).
  static Result<std::unique_ptr<CloneWorker>> start(WorkerConfig config);
  ~CloneWorker() override;
  CloneWorker(const CloneWorker&) = delete;
  CloneWorker& operator=(const CloneWorker&) = delete;

  void enqueue(JobKind kind, std::int64_t id);

  // Asks the thread to stop and waits up to `grace` for it. A provider call in flight may take
  // minutes; then the thread is let go and false returned, and the caller must keep this object
  // alive until the process ends. Its job stays processing and is taken up at the next start.
  bool shutdown(std::chrono::milliseconds grace);
  // At the app's shutdown: two seconds for the job in hand.
  bool stop() override { return shutdown(std::chrono::seconds(2)); }

  CloneWorker(WorkerConfig config, Connection connection)
      : config_(std::move(config)), db_(std::move(connection)) {}

 private:
  void run();
  bool wait_for(std::chrono::milliseconds delay);
  // Whether the job in hand may go on: not stopping, and its lease renewed.
  bool may_go_on();
  void process(JobKind kind, std::int64_t id);
  void process_voice(std::int64_t id);
  void process_video(std::int64_t id);
  // Keeps a provider result on our side; an address that cannot be fetched (or a file that
  // cannot be stored) is the job's failure, never handed on as its result.
  Result<std::string> keep(std::int64_t user, const Media& media, const std::string& name);

  WorkerConfig config_;
  Connection db_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<JobKind, std::int64_t>> queue_;
  bool stopping_ = false;
  std::stop_source stop_source_;
  // The lease of the job in hand (under the mutex); let go at a shutdown that cannot wait.
  std::optional<lease::Unit> holding_;
  bool lost_ = false;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace lumora::platform::humans
