// The clone worker's thread: one queued voice or video job at a time, with the owner's keys.
#include "areas/humans/clone_worker.hpp"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/query.hpp"
#include "core/security.hpp"

namespace lumora::platform::humans {
namespace {

// Works through voice and video clone jobs on one thread: start queues the rows still processing,
// enqueue adds later ones, and run hands each to process. That claims a lease, lets process_voice
// or process_video do the job, and releases the lease. Both read the row, fetch the owner's keys,
// try them in order and write the end through record. The mutex guards queue_, stopping_,
// finished_ and holding_; db_ and lost_ belong to the thread once it runs.
constexpr std::size_t kMaxImageBytes = 10 * 1024 * 1024;
// Measured on the raw file: base64 turns three bytes into four characters, so a 20 MB video
// travels as about 27 MB of text.
constexpr std::size_t kMaxVideoBytes = 20 * 1024 * 1024;
constexpr std::size_t kMaxResultBytes = 512 * 1024 * 1024;

// The type comes from the leading bytes; the extension only tells .mov from .mp4, as both have
// ftyp at byte 4. Content that matches nothing goes out as application/octet-stream.
std::string mime_of(const std::string& bytes, const std::filesystem::path& path) {
  auto starts = [&](std::string_view magic) {
    // substr stops at the end of a short file, so a file of two bytes simply does not match.
    return std::string_view(bytes).substr(0, magic.size()) == magic;
  };
  if (starts("\x89PNG")) return "image/png";
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("GIF8")) return "image/gif";
  if (bytes.size() >= 12 && starts("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp") {
    return path.extension() == ".mov" ? "video/quicktime" : "video/mp4";
  }
  if (starts("\x1A\x45\xDF\xA3")) return "video/webm";
  return "application/octet-stream";
}

// Providers cannot reach this machine's addresses, so local sources travel as data addresses.
Result<std::string> data_address(const std::filesystem::path& path, std::size_t limit,
                                 const char* too_big) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail(std::string("读取源文件失败: ") + ec.message());
  // Checked before the file is opened, so one over the limit is not loaded into memory.
  if (size > limit) return fail(too_big);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that could not be opened leaves the stream failed without end of file, and is caught
  // here.
  if (!in && !in.eof()) return fail("读取源文件失败: " + path.filename().string());
  std::string data = bytes.str();
  // The length sodium gives includes the closing null: three bytes need five, four characters and
  // the null.
  std::string encoded(sodium_base64_encoded_len(data.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(encoded.data(), encoded.size(),
                    reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // Drops that null, which would otherwise become part of the address.
  encoded.resize(std::strlen(encoded.c_str()));
  return "data:" + mime_of(data, path) + ";base64," + encoded;
}

// Any language other than en-US gets the Chinese sentence.
std::string spoken_sample(const std::string& language, const std::string& name) {
  if (language == "en-US")
    return "Hello, this is " + name + ", my own AI voice. Thanks for listening.";
  return "你好，我是" + name + "，这是我的专属AI声音，欢迎收听。";
}

// Voice and video rows have ids from separate tables, so the kind keeps voice job 7 and video job
// 7 from sharing one lease. start and process must use the same names, or start would queue jobs
// that are held.
const char* lease_kind(JobKind kind) {
  return kind == JobKind::Voice ? "clone_voice" : "clone_video";
}

// Any type other than the two named here gets the presenter prompt.
std::string type_prompt(const std::string& type) {
  if (type == "talking_photo") return "让照片中的人物自然地开口说话，表情生动，口型自然";
  if (type == "lip_sync") return "根据音频同步视频中人物的唇形，口型与语音精确对齐";
  return "数字人口播视频，人物正面出镜，表情自然，口型清晰";
}

}  // namespace

// The thread is started last, so each error before it returns with nothing running that would have
// to be stopped.
Result<std::unique_ptr<CloneWorker>> CloneWorker::start(WorkerConfig config) {
  if (!config.clock) return fail("clone worker needs a clock");
  auto connection = Connection::open(config.database);
  if (!connection) return fail(connection.error());
  auto worker = std::make_unique<CloneWorker>(std::move(config), std::move(*connection));
  // The queue is filled before the thread exists and so needs no lock. Unfinished voice jobs go in
  // ahead of video jobs, each kind by rising id.
  for (auto [kind, table] :
       {std::pair{JobKind::Voice, "voice_clones"}, std::pair{JobKind::Video, "video_clones"}}) {
    auto pending = worker->db_.prepare(
        std::string("SELECT id FROM ") + table + " WHERE status = 'processing' AND " +
        lease::unheld_sql(lease_kind(kind), "id", "?") + " ORDER BY id");
    if (!pending) return fail(pending.error());
    pending->bind(1, worker->config_.clock->seconds());
    auto walked =
        for_each_row(*pending, [&] { worker->queue_.emplace_back(kind, pending->int64(0)); });
    if (!walked) return fail(walked.error());
  }
  // The raw pointer stays valid when the unique_ptr moves to the caller, since the worker itself
  // does not move.
  worker->thread_ = std::thread([raw = worker.get()] { raw->run(); });
  return worker;
}

// Waits without a time limit if the thread is still attached; after a shutdown that joined it
// there is nothing left to wait for.
CloneWorker::~CloneWorker() {
  {
    // Set under the mutex so that run cannot check the flag, miss the change and then go to sleep.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Ends a sleep between two polls, which waits on the clock; wake_ reaches only the wait for new
  // jobs.
  stop_source_.request_stop();
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

// Call it once: join and detach both need a thread that is still attached.
bool CloneWorker::shutdown(std::chrono::milliseconds grace) {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  stop_source_.request_stop();
  wake_.notify_all();
  // The wait gives up the mutex, which run needs in order to set finished_.
  bool done = wake_.wait_for(lock, grace, [this] { return finished_; });
  // Copied under the mutex, because process clears it as soon as the job ends.
  std::optional<lease::Unit> in_hand = holding_;
  lock.unlock();
  if (done) {
    thread_.join();
  } else {
    thread_.detach();
    // The process is about to end with the job in hand: let it go now, so the next start takes
    // it up at once rather than after the lease has run out. Through a connection of its own,
    // as the thread still owns the worker's.
    if (in_hand) {
      auto db = Connection::open(config_.database);
      auto ok = db ? lease::release(*db, *in_hand, config_.runner, config_.clock->seconds())
                   : Result<void>(fail(db.error()));
      if (!ok) spdlog::error("克隆任务 {} 的领取无法释放: {}", in_hand->key, ok.error());
    }
  }
  return done;
}

// The row must already be stored as processing: only the id is queued, and a job whose row is not
// found in that state at its turn is passed over.
void CloneWorker::enqueue(JobKind kind, std::int64_t id) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(kind, id);
  }
  // shutdown waits on the same condition variable, so waking just one waiter could miss the
  // thread.
  wake_.notify_all();
}

// The stop token lets a shutdown cut the sleep short; polling goes on only when the answer is
// true.
bool CloneWorker::wait_for(std::chrono::milliseconds delay) {
  return config_.clock->sleep_for(delay, stop_source_.get_token());
}

// Takes jobs in queue order until a stop is asked for.
void CloneWorker::run() {
  for (;;) {
    std::pair<JobKind, std::int64_t> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Tested before the queue, so jobs still waiting at a stop are left alone; their rows stay
      // processing and the next start queues them again.
      if (stopping_) {
        finished_ = true;
        wake_.notify_all();
        return;
      }
      job = queue_.front();
      queue_.pop_front();
    }
    // Runs without the mutex, so enqueue and shutdown are not blocked while a job takes minutes.
    process(job.first, job.second);
  }
}

// A failed claim leaves the row as it is, still processing, so a later start can queue it again.
void CloneWorker::process(JobKind kind, std::int64_t id) {
  const lease::Unit unit{lease_kind(kind), id};
  auto claim = lease::claim_alone(db_, unit, config_.runner, config_.clock->seconds());
  if (!claim) return spdlog::error("克隆任务 {} 无法领取: {}", id, claim.error());
  // Another process has it in hand.
  if (!claim->held) return;
  {
    // Set only once the lease is held, so may_go_on and shutdown do not act on a lease another
    // process has.
    std::lock_guard lock(mutex_);
    holding_ = unit;
  }
  // Reset for each job; otherwise a lease lost during one job would stop the next at its first
  // poll.
  lost_ = false;
  if (kind == JobKind::Voice) {
    process_voice(id);
  } else {
    process_video(id);
  }
  {
    // Cleared before the release, so a shutdown that looks from here on does not let the same
    // lease go a second time.
    std::lock_guard lock(mutex_);
    holding_.reset();
  }
  // A job cut short by a stop is let go too: the next start takes it up at once.
  if (auto ok = lease::release(db_, unit, config_.runner, config_.clock->seconds()); !ok) {
    spdlog::error("克隆任务 {} 的领取无法释放: {}", id, ok.error());
  }
}

// A stop answers false without touching the database. The unit is copied out so that the lease
// check runs without the mutex.
bool CloneWorker::may_go_on() {
  std::optional<lease::Unit> unit;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    unit = holding_;
  }
  // Once set, lost_ holds for the rest of the job, even if a later check were to succeed.
  if (unit && !lease::still_held(db_, *unit, config_.runner)) lost_ = true;
  return !lost_;
}

namespace {

// How a job ended: a ready one carries url and provider, a failed one only the reason.
struct Outcome {
  std::string status;
  int progress = 0;
  std::optional<std::string> url;
  std::optional<std::string> provider;
  std::optional<std::string> reason;
};

// One clone row: its table and the column its result address goes to, and the worker's clock
// its changes are stamped with.
struct Job {
  // Table and column names cannot be bound as parameters and are pasted into the SQL, so they must
  // be constants from this code.
  const char* table;
  const char* url_column;
  std::int64_t id;
  const Clock* clock;
};

// Only a job still processing changes; a deleted row stays deleted.
void record(Connection& db, const Job& job, const Outcome& outcome) {
  const std::int64_t id = job.id;
  auto stmt = db.prepare(std::string("UPDATE ") + job.table + " SET status = ?1, progress = ?2, " +
                         job.url_column +
                         " = ?3, provider = ?4, fail_reason = ?5, updated_at = ?6"
                         " WHERE id = ?7 AND status = 'processing'");
  if (!stmt) return spdlog::error("克隆任务 {} 的结果无法写入: {}", id, stmt.error());
  stmt->bind(1, outcome.status)
      .bind(2, outcome.progress)
      .bind(3, outcome.url)
      .bind(4, outcome.provider)
      .bind(5, outcome.reason)
      .bind(6, job.clock->seconds())
      .bind(7, id);
  // The row then still says processing, so a later start takes the job up again.
  if (auto ok = stmt->run(); !ok) spdlog::error("克隆任务 {} 的结果无法写入: {}", id, ok.error());
}

// MAX keeps progress from falling: if the first key got to 60 and the second reports 30 on
// submitting, 60 stays. A failed update is ignored, as the job's outcome does not depend on it.
void set_progress(Connection& db, const Job& job, int progress) {
  auto stmt = db.prepare(std::string("UPDATE ") + job.table +
                         " SET progress = MAX(progress, ?1), updated_at = ?2"
                         " WHERE id = ?3 AND status = 'processing'");
  if (!stmt) return;
  stmt->bind(1, progress).bind(2, job.clock->seconds()).bind(3, job.id);
  (void)stmt->run();
}

// Progress 100 means the job has ended, not that it succeeded.
Outcome failed(std::string reason) {
  return {"failed", 100, std::nullopt, std::nullopt, std::move(reason)};
}

// The owner's usable keys; without any, the job ends failed with the reason and nothing comes back.
std::optional<std::vector<ProviderKey>> owner_keys(const WorkerConfig& config, Connection& db,
                                                   std::int64_t user, const Job& job) {
  auto keys = config.keys(db, user);
  if (!keys) {
    record(db, job, failed("读取 API Key 失败: " + keys.error()));
    return std::nullopt;
  }
  if (keys->empty()) {
    record(db, job, failed(kNoKeyReason));
    return std::nullopt;
  }
  return std::move(*keys);
}

}  // namespace

// Media that already holds bytes skips the download; one that holds only an address is fetched
// first.
Result<std::string> CloneWorker::keep(std::int64_t user, const Media& media,
                                      const std::string& name) {
  Media local = media;
  if (local.bytes.empty()) {
    auto fetched = download(media.url, kMaxResultBytes, config_.origins);
    if (!fetched) {
      spdlog::warn("clone result {} not fetched: {}", media.url.substr(0, 300), fetched.error());
      return fail("生成结果无法取回：" + fetched.error());
    }
    local = std::move(*fetched);
  }
  auto stored = config_.store_result(db_, user, local, name);
  if (!stored) {
    // The cause goes to the log, while the customer gets a fixed text.
    spdlog::error("clone result of user {} not stored: {}", user, stored.error());
    return fail("生成结果保存失败，请重新创建");
  }
  return *stored;
}

// Tries the owner's keys in order. The first that yields speech settles the job: if that result
// cannot be kept, the job fails without trying the rest.
void CloneWorker::process_voice(std::int64_t id) {
  // Read and let go of the row first: a statement left open would pin an old snapshot,
  // and the later writes of this connection would fail once others have written.
  struct VoiceJob {
    std::int64_t user;
    std::string name, gender, language, sample;
  };
  auto found = sql::one(
      db_,
      "SELECT user_id, name, gender, language, audio_url FROM voice_clones"
      " WHERE id = ? AND status = 'processing'",
      [](sql::Row& r) {
        return VoiceJob{r.int64("user_id"), r.text("name"), r.text("gender"), r.text("language"),
                        r.text("audio_url")};
      },
      id);
  if (!found || !*found) return;
  auto [user, name, gender, language, sample] = std::move(**found);
  const Job job{"voice_clones", "sample_url", id, config_.clock};
  set_progress(db_, job, 10);

  auto keys = owner_keys(config_, db_, user, job);
  if (!keys) return;
  if (!config_.upload_file(db_, user, sample)) {
    return record(db_, job, failed("声音样本文件不存在或已删除，请重新上传"));
  }
  set_progress(db_, job, 30);
  std::string reason;
  for (const ProviderKey& key : *keys) {
    auto media =
        synthesize_speech(config_.origins, key, {spoken_sample(language, name), gender, language});
    // Counted before the result is kept, so trouble with fetching or storing does not count
    // against the key.
    config_.note_use(db_, key.id, media.has_value());
    if (media) {
      auto url = keep(user, *media, name + ".mp3");
      if (!url) return record(db_, job, failed(url.error()));
      return record(db_, job, {"ready", 100, *url, key.provider, std::nullopt});
    }
    reason = media.error();
  }
  // Holds the last key's reason; owner_keys has ruled out an empty list, so at least one was
  // tried.
  record(db_, job, failed(reason));
}

// Builds one request from the row and tries it with each key in turn, polling the provider until
// the video is done.
void CloneWorker::process_video(std::int64_t id) {
  struct VideoJob {
    std::int64_t user;
    std::string name, type, description;
    std::optional<std::string> image_url, video_url, human_name, human_description;
  };
  // The join also compares user_id, so another user's human adds nothing to the prompt. A job
  // without a human, or whose human was deleted, still comes back, with both human columns null.
  auto found = sql::one(
      db_,
      "SELECT v.user_id, v.name, v.type, v.description, v.source_image_url, v.source_video_url,"
      " h.name AS human_name, h.description AS human_description FROM video_clones v"
      " LEFT JOIN digital_humans h ON h.id = v.human_id AND h.user_id = v.user_id"
      " WHERE v.id = ? AND v.status = 'processing'",
      [](sql::Row& r) {
        return VideoJob{r.int64("user_id"),
                        r.text("name"),
                        r.text("type"),
                        r.text("description"),
                        r.optional_text("source_image_url"),
                        r.optional_text("source_video_url"),
                        r.optional_text("human_name"),
                        r.optional_text("human_description")};
      },
      id);
  if (!found || !*found) return;
  auto [user, name, type, description, image_url, video_url, human_name, human_description] =
      std::move(**found);
  const Job job{"video_clones", "video_url", id, config_.clock};
  set_progress(db_, job, 10);

  auto keys = owner_keys(config_, db_, user, job);
  if (!keys) return;

  VideoRequest request;
  // The prompt grows in a fixed order: text for the type, the job's name, the human with its
  // description if there is one, then the customer's own description.
  request.prompt = type_prompt(type) + "。视频主题：" + name;
  if (human_name) {
    request.prompt += "。数字人：" + *human_name;
    if (human_description && !human_description->empty())
      request.prompt += "，" + *human_description;
  }
  if (!description.empty()) request.prompt += "。" + description;
  // Both sources are checked and encoded before any provider is called, so a missing or oversized
  // file uses no key.
  if (image_url) {
    auto path = config_.upload_file(db_, user, *image_url);
    if (!path) return record(db_, job, failed("源图片文件不存在或已删除，请重新上传"));
    auto data = data_address(*path, kMaxImageBytes, "源图片超过 10MB，请压缩后重新上传");
    if (!data) return record(db_, job, failed(data.error()));
    request.image = std::move(*data);
  }
  if (video_url) {
    auto path = config_.upload_file(db_, user, *video_url);
    if (!path) return record(db_, job, failed("源视频文件不存在或已删除，请重新上传"));
    auto data = data_address(*path, kMaxVideoBytes, "源视频超过 20MB，请截取较短的片段后重新上传");
    if (!data) return record(db_, job, failed(data.error()));
    request.video = std::move(*data);
  }
  // Progress runs 10, 20, then 30 once submitted, 31 to 90 while polling, 95 before keeping the
  // result and 100 at the end.
  set_progress(db_, job, 20);

  PollControl poll;
  // The lease is checked after each full sleep, so a job lost to another runner stops at its next
  // poll.
  poll.wait = [this](std::chrono::milliseconds delay) { return wait_for(delay) && may_go_on(); };
  poll.progress = [this, job](int percent) { set_progress(db_, job, percent); };
  poll.interval = config_.poll_interval;
  std::string reason;
  for (const ProviderKey& key : *keys) {
    auto media = generate_video(config_.origins, key, request, poll);
    config_.note_use(db_, key.id, media.has_value());
    if (media) {
      set_progress(db_, job, 95);
      auto url = keep(user, *media, name + ".mp4");
      if (!url) return record(db_, job, failed(url.error()));
      return record(db_, job, {"ready", 100, *url, key.provider, std::nullopt});
    }
    // A job cut short by a stop stays processing for the next start; one whose lease went to
    // another runner is that runner's to finish.
    if (!may_go_on()) return;
    reason = media.error();
  }
  record(db_, job, failed(reason));
}

}  // namespace lumora::platform::humans
