// The page updater's state: the release found by check, download progress and install.
#include "updater/page_updater.hpp"

#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "updater/installer_update.hpp"

namespace lumora::updater {

using nlohmann::json;

// The mutex guards `release` and `verified`. The other fields are set in the constructor, before
// any worker thread exists, and are only read afterwards, so they need no lock.
struct PageUpdater::State {
  UpdateSettings settings;
  Emit emit;
  ExitProcess exit_process;
  std::mutex mutex;
  std::optional<Release> release;       // what the last check found
  std::optional<std::string> verified;  // installer bytes the last download verified

  // Each operation builds its own Updater, so a bad setting shows up as that operation's error and
  // not at construction.
  Result<Updater> updater() const {
    auto built = Updater::build(updater_config(settings));
    if (!built) return fail("初始化更新器失败: " + built.error());
    return built;
  }

  Result<json> check() {
    auto u = updater();
    if (!u) return fail(u.error());
    auto found = u->check();
    if (!found) return fail("检查更新失败: " + found.error());
    // Locked only after the network request, so a slow server does not block other operations. A
    // successful check always drops the verified bytes, even when it finds nothing, so they cannot
    // outlast the release they came from. A failed check leaves both fields as they were.
    std::lock_guard lock(mutex);
    release = *found;
    verified.reset();
    // A null reply tells the page that there is no update.
    if (!*found) return json();
    return json{{"version", (*found)->version},
                {"currentVersion", settings.current_version},
                {"notes", (*found)->notes},
                {"pubDate", (*found)->pub_date}};
  }

  Result<json> download() {
    std::optional<Release> wanted;
    {
      // Works on a copy, so the lock is not held during the download.
      std::lock_guard lock(mutex);
      wanted = release;
    }
    if (!wanted) return fail("没有可下载的更新: 请先检查更新");
    auto u = updater();
    if (!u) return fail(u.error());
    bool started = false;
    // "Started" goes out with the first piece, not with the request. A total of 0 is sent as a
    // null contentLength.
    auto bytes = u->download(*wanted, [&](std::size_t piece, std::size_t total) {
      if (!started) {
        started = true;
        emit(kProgressEvent,
             json{{"event", "Started"}, {"contentLength", total ? json(total) : json()}});
      }
      emit(kProgressEvent, json{{"event", "Progress"}, {"chunkLength", piece}});
    });
    if (!bytes) return fail("更新失败: " + bytes.error());
    // Sent only once the signature has been verified; a failed download ends without it.
    emit(kProgressEvent, json{{"event", "Finished"}});
    std::lock_guard lock(mutex);
    verified = std::move(*bytes);
    return json();
  }

  Result<json> install() {
    std::optional<std::string> bytes;
    {
      std::lock_guard lock(mutex);
      // Copied, not moved out, so a failed install can be tried again without another download.
      bytes = verified;
    }
    if (!bytes) return fail("没有已校验的安装包: 请先下载更新");
    auto u = updater();
    if (!u) return fail(u.error());
    if (auto installed = u->install(*bytes, exit_process); !installed)
      return fail("更新失败: " + installed.error());
    return json();
  }
};

PageUpdater::PageUpdater(UpdateSettings settings, Emit emit, ExitProcess exit_process)
    : state_(std::make_shared<State>()) {
  state_->settings = std::move(settings);
  state_->emit = std::move(emit);
  state_->exit_process = std::move(exit_process);
}

// The worker is detached and holds the state by shared_ptr, so it may outlive this PageUpdater.
// `reply` is captured by copy because the handler below still needs it if the thread cannot start.
void PageUpdater::handle(const std::string& op, Reply reply) const {
  auto work = [state = state_, op, reply]() {
    // Stays in place as the answer when no operation name matches.
    Result<json> result = fail("未知更新操作: " + op);
    // An exception leaving a thread's function would end the whole process, so it is turned into a
    // failure reply.
    try {
      if (op == "check") result = state->check();
      if (op == "download") result = state->download();
      if (op == "install") result = state->install();
      if (op == "downloadAndInstall") {
        result = state->download();
        if (result) result = state->install();
      }
    } catch (const std::exception& e) {
      result = fail(std::string("更新失败: ") + e.what());
    }
    reply(std::move(result));
  };
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error& e) {
    reply(fail(std::string("更新任务无法启动: ") + e.what()));
  }
}

}  // namespace lumora::updater
