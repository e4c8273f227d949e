// The update flow against a loopback release server: outcomes, failures, the installer.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "test_support.hpp"
#include "updater/update_check.hpp"

namespace lumora::updater {
namespace {

using namespace std::chrono_literals;
using testing::MinisignKeys;
using testing::TempDir;
namespace fs = std::filesystem;

// The platform server's version endpoint and release files, on loopback.
class ReleaseServer {
 public:
  // The defaults let a test give just a status and a body for a JSON answer, as in {200, "..."}.
  // Only other content needs a type.
  struct Answer {
    int status = 200;
    std::string body;
    std::string type = "application/json";
  };

  // httplib tries handlers in the order they were registered, so "/broken.json" must come before
  // the pattern that matches every path. The rest of the answers come from the maps, which tests
  // may change while the server is running.
  ReleaseServer() {
    // A success answer whose body breaks off before its announced length.
    server_.Get("/broken.json", [](const httplib::Request&, httplib::Response& res) {
      // 200 bytes are announced but only the 11 of {"version": are sent. Returning false then ends
      // the transfer, so the client sees a success status followed by a body that stops early.
      res.set_content_provider(/*length=*/200, "application/json",
                               [](size_t, size_t, httplib::DataSink& sink) {
                                 sink.write("{\"version\":", 11);
                                 return false;
                               });
    });
    server_.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      // A unique_lock, because waiting for a held path must give the mutex up in between.
      // Otherwise release() could not get in. Outside that wait the lock is kept to the end of the
      // handler, so the iterator into answers_ stays valid.
      std::unique_lock lock(mutex_);
      if (held_.contains(req.path)) {
        // The arrival is counted before the wait begins, so wait_until_arrived can return while
        // the request is still held. The same condition variable serves both directions, hence
        // notify_all and a predicate in each wait.
        ++arrived_[req.path];
        changed_.notify_all();
        // The limit only ends a test whose caller waits for this answer itself.
        changed_.wait_for(lock, 30s, [&] { return !held_.contains(req.path); });
      }
      // Requests are counted per path, starting at 1. The second request for "/changed.json" first
      // looks for "/changed.json#2" and then for "/changed.json"; when neither is there the answer
      // is 404.
      int count = ++hits_[req.path];
      auto it = answers_.find(req.path + "#" + std::to_string(count));
      if (it == answers_.end()) it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        return;
      }
      // Only installer downloads are recorded, so the length of this list is also the number of
      // times an installer was fetched.
      if (req.path.ends_with(".sh")) accept_headers_.push_back(req.get_header_value("Accept"));
      res.status = it->second.status;
      res.set_content(it->second.body, it->second.type);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound already: connections wait in the backlog until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  // Held requests are let go first. A handler still waiting would otherwise keep the server's
  // thread from finishing, and the join would last until that handler's time limit. Joining here
  // also means no handler runs once the members are being destroyed.
  ~ReleaseServer() {
    {
      std::lock_guard lock(mutex_);
      held_.clear();
    }
    changed_.notify_all();
    server_.stop();
    thread_.join();
  }

  // `path` answers every request; `path#N` answers only the N-th one.
  void answer(const std::string& path, Answer answer) {
    // Locked because answers may be added after the server has started, while a handler reads the
    // same map. A second call for the same path replaces the earlier answer.
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  // Requests for `path` wait until release(path).
  void hold(const std::string& path) {
    std::lock_guard lock(mutex_);
    held_.insert(path);
  }
  void release(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      held_.erase(path);
    }
    // The notification comes after the lock is dropped, so a woken handler does not have to wait
    // for it again.
    changed_.notify_all();
  }
  // Waits until a request for a held `path` has arrived; false after a minute without one.
  bool wait_until_arrived(const std::string& path) {
    // The arrival count is kept after a release, so for a path that was held before this returns
    // at once.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 60s, [&] { return arrived_[path] > 0; });
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Gives a copy made under the lock, so the caller can compare it while requests may still come
  // in.
  std::vector<std::string> installer_accept_headers() {
    std::lock_guard lock(mutex_);
    return accept_headers_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, int> hits_;
  std::vector<std::string> accept_headers_;
  std::condition_variable changed_;
  std::set<std::string> held_;
  std::map<std::string, int> arrived_;
};

// Making keys starts the minisign program, so both pairs are created once per suite. The server,
// the work folder and the installer are new for each test, and so request counts always begin at
// zero.
class UpdateFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keys_dir_ = new TempDir();
    release_ = new MinisignKeys(MinisignKeys::generate(keys_dir_->path(), "release"));
    // An unrelated key pair, used for a signature that is well formed and fits the file but does
    // not belong to the configured public key.
    other_ = new MinisignKeys(MinisignKeys::generate(keys_dir_->path(), "other"));
  }
  static void TearDownTestSuite() {
    delete release_;
    delete other_;
    delete keys_dir_;
  }

  void SetUp() override {
    // Downloads land in this test's own temporary folder, so leftovers can be seen.
    old_tmpdir_ =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    // The folder must exist before a check runs, as it is where the updater puts its downloads.
    // work_ itself was created earlier, with the fixture object, and so does not lie inside its
    // own "tmp".
    setenv("TMPDIR", (work_ / "tmp").c_str(), 1);
    fs::create_directory(work_ / "tmp");

    // The stand-in installer records its arguments and the mode of its own folder.
    installer_ =
        "#!/bin/sh\n"
        "dir=$(dirname \"$0\")\n"
        "{ printf '%s\\n' \"$@\"; stat -c 'mode=%a' \"$dir\"; echo \"dir=$dir\"; } > " +
        (work_ / "marker.tmp").string() + "\n" + "mv " + (work_ / "marker.tmp").string() + " " +
        (work_ / "marker").string() + "\n";
    // The same string is written to disk for minisign and handed to the server, so the signature
    // fits the served bytes exactly. The script writes marker.tmp and renames it, so a marker that
    // exists is always complete.
    testing::write_file(work_ / "installer.sh", installer_);
    good_signature_ = encode_base64(release_->sign(work_ / "installer.sh"));
    server_.answer("/files/lumora-desktop-3.6.3.sh", {200, installer_, "application/octet-stream"});
  }
  void TearDown() override {
    if (old_tmpdir_) {
      setenv("TMPDIR", old_tmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

  // The download address stays the same whatever version or target is given. A test can thus vary
  // one field and leave the others right, which keeps the expected refusal down to a single cause.
  std::string manifest(const std::string& version, const std::string& signature,
                       const std::string& target = "linux-x86_64") {
    nlohmann::json doc = {
        {"version", version},
        {"notes", "修复问题"},
        {"pub_date", "2026-12-15T08:00:00Z"},
        {"platforms",
         {{target,
           {{"url", server_.url("/files/lumora-desktop-3.6.3.sh")}, {"signature", signature}}}}}};
    return doc.dump();
  }

  struct Outcome {
    std::vector<std::string> events;
    std::vector<int> exits;
  };

  // An empty public_key stands for the release key. The callbacks refer to the local outcome,
  // which works because check_for_update makes its reports before it returns.
  Outcome run_check(const std::string& endpoint_path, std::string public_key = "") {
    Outcome outcome;
    UpdateContext context{
        .settings = {.endpoint = server_.url(endpoint_path),
                     .public_key = public_key.empty() ? encode_base64(release_->public_key_text())
                                                      : public_key,
                     .install_mode = "passive",
                     .current_version = "3.6.2",
                     .target = "linux-x86_64",
                     .https_only = true,  // loopback is still allowed
                     .max_download_bytes = kMaxDownload},
        .emit = [&](const std::string& line) { outcome.events.push_back(line); },
        .exit_process = [&](int status) { outcome.exits.push_back(status); },
    };
    check_for_update(context);
    return outcome;
  }

  // The installer runs detached; waits (bounded) for what it recorded.
  std::string wait_for_marker() {
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(work_ / "marker") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    // After a timeout there is no marker, and read_file then gives an empty string, so callers see
    // the failure as missing text.
    return testing::read_file(work_ / "marker");
  }

  // Everything found under this test's TMPDIR is listed whatever its name, so any leftover counts,
  // not just folders with the expected prefix.
  std::vector<fs::path> download_folders() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(work_ / "tmp")) found.push_back(entry.path());
    return found;
  }

  static constexpr std::size_t kMaxDownload = 4096;
  static inline TempDir* keys_dir_ = nullptr;
  static inline MinisignKeys* release_ = nullptr;
  static inline MinisignKeys* other_ = nullptr;

  TempDir work_;
  ReleaseServer server_;
  std::string installer_;
  std::string good_signature_;
  std::optional<std::string> old_tmpdir_;
};

// Reported first in each case where the version service names 3.6.3. Whether the update then works
// shows only in the second event or in the exit code.
const std::string kFound = "[INFO] 发现新版本 3.6.3，开始更新";

TEST_F(UpdateFlowTest, VersionDocumentOutcomes) {
  server_.answer("/html", {200, "<html><body>维护中</body></html>", "text/html"});
  // A leading "v" is not part of the version, so this equals the running 3.6.2 and stays silent.
  server_.answer("/equal", {200, R"({"version":"v3.6.2"})"});
  server_.answer("/older", {200, R"({"version":"3.6.1"})"});
  // Valid JSON, but "version" is a number and "latest" has none, so no usable version text can be
  // found.
  server_.answer("/no-version", {200, R"({"version":3,"latest":{}})"});
  // The body names a far newer version on purpose: if the status were ignored, this case would
  // announce an update.
  server_.answer("/server-error", {500, R"({"version":"9.9.9"})"});
  // The byte 0xff never occurs in valid UTF-8, so a strict reader would reject the whole document.
  server_.answer("/not-utf8", {200, "{\"version\":\"3.6.2\xff\"}"});

  struct Case {
    const char* path;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"/missing", {}},  // 404: silent
      {"/server-error", {}},
      {"/html", {"[WARN] 版本信息格式无效"}},
      {"/no-version", {"[WARN] 版本信息格式无效"}},
      {"/broken.json", {"[WARN] 读取版本信息失败"}},
      {"/equal", {}},
      {"/older", {}},
      {"/not-utf8", {}},  // read with replacement characters: 3.6.2 again
  };
  for (const auto& c : cases) {
    auto outcome = run_check(c.path);
    EXPECT_EQ(outcome.events, c.events) << c.path;
    EXPECT_TRUE(outcome.exits.empty()) << c.path;
  }

  // Nothing listening on the port at all: silent as well.
  UpdateSettings unreachable;
  unreachable.endpoint = "http://127.0.0.1:1/latest.json";
  unreachable.current_version = "3.6.2";
  // No event is acceptable here, so the callbacks fail the test themselves instead of collecting
  // output.
  UpdateContext context{.settings = unreachable,
                        .emit = [](const std::string& line) { ADD_FAILURE() << line; },
                        .exit_process = [](int) { ADD_FAILURE(); }};
  check_for_update(context);
}

TEST_F(UpdateFlowTest, VerifiedInstallerRunsWithPassiveArgumentsAndTheHostExits) {
  server_.answer("/latest.json", {200, manifest("3.6.3", good_signature_)});

  auto outcome = run_check("/latest.json");
  EXPECT_EQ(outcome.events, std::vector<std::string>{kFound});
  EXPECT_EQ(outcome.exits, std::vector<int>{0});
  // The one-element list also shows that the installer was downloaded exactly once.
  EXPECT_EQ(server_.installer_accept_headers(),
            std::vector<std::string>{"application/octet-stream"});

  std::string marker = wait_for_marker();
  ASSERT_FALSE(marker.empty()) << "installer never ran";
  // The mode line follows straight after "--passive", so that was the only argument. Mode 700
  // shows that other users cannot enter the folder the installer is started from.
  EXPECT_TRUE(marker.starts_with("--passive\nmode=700\n")) << marker;

  // Its private folder is under TMPDIR with an unpredictable name, and goes away after it.
  std::string dir = marker.substr(marker.find("dir=") + 4);
  // The script ends the line with echo, whose newline is not part of the path. The 4 above is the
  // length of "dir=".
  dir.pop_back();
  EXPECT_EQ(fs::path(dir).parent_path(), work_ / "tmp");
  EXPECT_TRUE(fs::path(dir).filename().string().starts_with("lumora-update-"));
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (fs::exists(dir) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(fs::exists(dir));
}

TEST_F(UpdateFlowTest, FailuresAreReportedAndTheInstallerNeverRuns) {
  // sign writes its result beside the file, so each call for installer.sh replaces the previous
  // signature file. The returned text is what the manifests use, and it is not affected.
  std::string other_signature = encode_base64(other_->sign(work_ / "installer.sh"));
  std::string legacy_signature = encode_base64(release_->sign(work_ / "installer.sh", true));
  server_.answer("/other-key.json", {200, manifest("3.6.3", other_signature)});
  server_.answer("/garbage-signature.json", {200, manifest("3.6.3", "bm90IGEgc2lnbmF0dXJl")});
  server_.answer("/no-target.json", {200, manifest("3.6.3", good_signature_, "windows-x86_64")});
  // The first version check also accepts "tag_name" and drops both leading letters, so 3.6.3 is
  // announced. The manifest reader insists on "version", so the update ends there.
  server_.answer("/tag-only.json", {200, R"({"tag_name":"vv3.6.3"})"});
  // The component asks again and this time sees the running version.
  server_.answer("/changed.json#1", {200, manifest("3.6.3", good_signature_)});
  server_.answer("/changed.json#2", {200, manifest("3.6.2", good_signature_)});
  // The cases below start from a valid manifest and replace only the address, so the signature and
  // the version cannot be the reason for a refusal.
  nlohmann::json gone = nlohmann::json::parse(manifest("3.6.3", good_signature_));
  // No answer is set for this path, so the server gives 404.
  gone["platforms"]["linux-x86_64"]["url"] = server_.url("/files/gone.sh");
  server_.answer("/gone.json", {200, gone.dump()});
  nlohmann::json local_file = nlohmann::json::parse(manifest("3.6.3", good_signature_));
  local_file["platforms"]["linux-x86_64"]["url"] = "file://" + (work_ / "installer.sh").string();
  server_.answer("/local-file.json", {200, local_file.dump()});
  // Signed installer, but a different file is served under its name.
  server_.answer("/files/swapped.sh",
                 {200, installer_ + "rm -rf \"$HOME\"\n", "application/octet-stream"});
  nlohmann::json swapped = nlohmann::json::parse(manifest("3.6.3", good_signature_));
  swapped["platforms"]["linux-x86_64"]["url"] = server_.url("/files/swapped.sh");
  server_.answer("/swapped.json", {200, swapped.dump()});
  // Genuine signatures, but made for another release or another machine.
  auto signed_as = [&](const std::string& path, const std::string& comment) {
    // "lumora-desktop " takes 15 characters, the version the next 5, and the target starts at 21.
    // "lumora-desktop 3.6.1 linux-x86_64" thus gives installer-3.6.1linux-x86_64.sh. Each comment
    // gets its own copy and so its own signature file.
    fs::path copy = work_ / ("installer-" + comment.substr(15, 5) + comment.substr(21) + ".sh");
    testing::write_file(copy, installer_);
    server_.answer(path,
                   {200, manifest("3.6.3", encode_base64(release_->sign(copy, false, comment)))});
  };
  // The manifest claims 3.6.3 while the signature was made for 3.6.1. Trusting the manifest alone
  // would let an old, genuinely signed installer pass as an update.
  signed_as("/rollback.json", "lumora-desktop 3.6.1 linux-x86_64");
  signed_as("/other-target.json", "lumora-desktop 3.6.3 windows-x86_64");
  signed_as("/running-version.json", "lumora-desktop 3.6.2 linux-x86_64");
  // Over the download limit, whether announced or not.
  server_.answer("/files/huge.sh",
                 {200, std::string(kMaxDownload + 1, '#'), "application/octet-stream"});
  nlohmann::json huge = nlohmann::json::parse(manifest("3.6.3", good_signature_));
  huge["platforms"]["linux-x86_64"]["url"] = server_.url("/files/huge.sh");
  server_.answer("/huge.json", {200, huge.dump()});
  // The checks run with https_only set, and unlike the loopback server this host gets no
  // exemption, so the address alone is enough for the refusal.
  nlohmann::json plain_http = nlohmann::json::parse(manifest("3.6.3", good_signature_));
  plain_http["platforms"]["linux-x86_64"]["url"] =
      "http://releases.example/lumora-desktop-3.6.3.sh";
  server_.answer("/plain-http.json", {200, plain_http.dump()});

  // The first event is compared in full and the second only as a prefix, because several messages
  // go on with details such as key names or paths of the test folder.
  struct Case {
    const char* path;
    std::string public_key;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"/other-key.json", "", {kFound, "[WARN] 更新失败: 签名使用的密钥 "}},
      {"/garbage-signature.json", "", {kFound, "[WARN] 更新失败: 签名格式无效"}},
      {"/swapped.json", "", {kFound, "[WARN] 更新失败: 签名校验失败: 文件内容与签名不符"}},
      {"/gone.json", "", {kFound, "[WARN] 更新失败: 下载安装包失败: 服务器返回状态 404"}},
      {"/local-file.json", "", {kFound, "[WARN] 更新失败: 下载安装包失败: 下载地址无效 file://"}},
      {"/no-target.json",
       "",
       {kFound, "[WARN] 检查更新失败: 更新清单中没有适用于 linux-x86_64 的安装包"}},
      {"/tag-only.json", "", {kFound, "[WARN] 检查更新失败: 更新清单缺少版本号 version"}},
      {"/changed.json", "", {kFound, "[WARN] 版本服务已返回最新版，无需更新"}},
      {"/other-key.json", "bm90IGEga2V5", {kFound, "[WARN] 初始化更新器失败: 更新公钥无效"}},
      {"/rollback.json",
       "",
       {kFound,
        "[WARN] 更新失败: 安装包签名的可信注释不符: \"lumora-desktop 3.6.1 linux-x86_64\"，应为 "
        "\"lumora-desktop 3.6.3 linux-x86_64\""}},
      {"/other-target.json",
       "",
       {kFound, "[WARN] 更新失败: 安装包签名的可信注释不符: \"lumora-desktop 3.6.3 windows"}},
      {"/running-version.json",
       "",
       {kFound, "[WARN] 更新失败: 安装包签名的可信注释不符: \"lumora-desktop 3.6.2 "}},
      {"/huge.json", "", {kFound, "[WARN] 更新失败: 下载安装包失败: 响应超过大小上限 4096 字节"}},
      {"/plain-http.json",
       "",
       {kFound,
        "[WARN] 更新失败: 下载安装包失败: 下载地址必须使用 https: http://releases.example/"}},
  };
  for (const auto& c : cases) {
    auto outcome = run_check(c.path, c.public_key);
    // An ASSERT, because the two lines below index the events. The size also rules out additional
    // messages after the failure.
    ASSERT_EQ(outcome.events.size(), c.events.size()) << c.path;
    EXPECT_EQ(outcome.events[0], c.events[0]) << c.path;
    EXPECT_TRUE(outcome.events[1].starts_with(c.events[1])) << c.path << ": " << outcome.events[1];
    EXPECT_TRUE(outcome.exits.empty()) << c.path;
  }

  // Rejected downloads never reach the disk, and nothing was started.
  EXPECT_TRUE(download_folders().empty());
  // marker.tmp is checked as well, so an installer that was started but has not finished yet is
  // also noticed.
  EXPECT_FALSE(fs::exists(work_ / "marker.tmp") || fs::exists(work_ / "marker"));

  // A legacy-format signature of the same key is fine.
  server_.answer("/legacy.json", {200, manifest("3.6.3", legacy_signature)});
  // Run last, since a successful check leaves a download folder and a marker that would break the
  // two checks above. Waiting for the marker also lets the detached installer finish its writing
  // before the work folder is removed.
  EXPECT_EQ(run_check("/legacy.json").exits, std::vector<int>{0});
  EXPECT_TRUE(wait_for_marker().starts_with("--passive\n"));
}

TEST_F(UpdateFlowTest, StartedTaskReturnsAtOnceAndReportsLater) {
  server_.answer("/html", {200, "<html></html>", "text/html"});
  // The version document is held back until the start has returned.
  server_.hold("/html");
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  // The variable is removed again as soon as the start has returned, so the endpoint has to be
  // read during the call and not later on the background task.
  setenv("LUMORA_UPDATE_ENDPOINT", server_.url("/html").c_str(), 1);
  start_update_check(
      [&](const std::string& line) {
        // The callback runs on another thread than the test, so events is shared under this mutex.
        std::lock_guard lock(mutex);
        events.push_back(line);
        changed.notify_all();
      },
      [](int) { ADD_FAILURE() << "no exit expected"; });
  unsetenv("LUMORA_UPDATE_ENDPOINT");
  {
    std::lock_guard lock(mutex);
    EXPECT_TRUE(events.empty()) << "the start waited for the check";
  }
  // Waiting for the arrival first proves that the task did ask, and that the event below comes
  // from a request that was really held back.
  ASSERT_TRUE(server_.wait_until_arrived("/html")) << "the check never asked for the version";
  server_.release("/html");
  std::unique_lock lock(mutex);
  // The predicate covers an event that was added before the wait began, whose notification would
  // otherwise be missed. On a timeout the comparison below fails with an empty list.
  changed.wait_for(lock, 60s, [&] { return !events.empty(); });
  EXPECT_EQ(events, std::vector<std::string>{"[WARN] 版本信息格式无效"});
}

TEST(UpdateSettings, AReleaseBuildKeepsItsOwnEndpointAndKey) {
  auto env = [](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "LUMORA_UPDATE_ENDPOINT") return "http://127.0.0.1:9/v.json";
    if (std::string_view(name) == "LUMORA_UPDATE_PUBKEY") return "KEY";
    return std::nullopt;
  };
  // Both calls get the same overrides and differ only in the release flag, so each difference
  // below comes from that flag.
  auto release = update_settings(env, true);
  auto testing_build = update_settings(env, false);
  // The endpoint is compared with one read from an empty environment, which shows that the
  // override had no effect without repeating the built-in address here.
  EXPECT_EQ(
      release.endpoint,
      update_settings([](const char*) { return std::optional<std::string>(); }, true).endpoint);
  EXPECT_NE(release.public_key, "KEY");
  EXPECT_TRUE(release.https_only);
  // 512 MiB, that is 536870912 bytes. The unsigned literal keeps the product and the comparison
  // free of signed types.
  EXPECT_EQ(release.max_download_bytes, 512u * 1024 * 1024);
  EXPECT_EQ(testing_build.public_key, "KEY");
  EXPECT_FALSE(testing_build.https_only);

  // https only, loopback aside; never a file or another scheme.
  struct Case {
    const char* url;
    bool release_ok;
    bool testing_ok;
  };
  // The loopback exemption applies to the whole host name: "127.0.0.1.example" merely begins like
  // the address and is refused in a release build. The file and ftp addresses are refused in both
  // kinds of build.
  const Case cases[] = {
      {"https://platform.example/latest.json", true, true},
      {"http://platform.example/latest.json", false, true},
      {"http://127.0.0.1:8787/latest.json", true, true},
      {"http://localhost/latest.json", true, true},
      {"http://127.0.0.1.example/latest.json", false, true},
      {"file:///tmp/latest.json", false, false},
      {"ftp://platform.example/latest.json", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(check_update_address(c.url, true).has_value(), c.release_ok) << c.url;
    EXPECT_EQ(check_update_address(c.url, false).has_value(), c.testing_ok) << c.url;
  }
}

TEST(UpdateSettings, EnvironmentOverridesEndpointAndKey) {
  auto env_of = [](std::map<std::string, std::string> values) -> EnvReader {
    // The map is captured by value because the parameter is gone once env_of returns, while the
    // reader is called later.
    return [values](const char* name) -> std::optional<std::string> {
      auto it = values.find(name);
      if (it == values.end()) return std::nullopt;
      return it->second;
    };
  };
  auto defaults = update_settings(env_of({}), false);
  EXPECT_TRUE(defaults.endpoint.ends_with("/api/version/desktop/latest.json")) << defaults.endpoint;
  EXPECT_EQ(defaults.install_mode, "passive");
  EXPECT_FALSE(defaults.current_version.empty());
  // The key compiled in for releases must be one the updater can use.
  auto built_in_key = decode_public_key_setting(defaults.public_key);
  EXPECT_TRUE(built_in_key) << built_in_key.error();

  auto overridden = update_settings(env_of({{"LUMORA_UPDATE_ENDPOINT", "http://127.0.0.1:9/v.json"},
                                            {"LUMORA_UPDATE_PUBKEY", "KEY"}}),
                                    false);
  EXPECT_EQ(overridden.endpoint, "http://127.0.0.1:9/v.json");
  EXPECT_EQ(overridden.public_key, "KEY");

  // Variables that are set but empty count as not set, so a blank line in a start script cannot
  // wipe out the endpoint or the key.
  auto empty = update_settings(
      env_of({{"LUMORA_UPDATE_ENDPOINT", ""}, {"LUMORA_UPDATE_PUBKEY", ""}}), false);
  EXPECT_EQ(empty.endpoint, defaults.endpoint);
  EXPECT_EQ(empty.public_key, defaults.public_key);
}

TEST(EmitUpdateLog, FormatsLevelsAndSwallowsSendFailures) {
  std::vector<std::string> lines;
  EmitUpdateLog record = [&](const std::string& line) { lines.push_back(line); };
  emit_update_log(record, UpdateLogLevel::info, "发现新版本 1.0.0，开始更新");
  emit_update_log(record, UpdateLogLevel::warn, "版本信息格式无效");
  EXPECT_EQ(lines, (std::vector<std::string>{"[INFO] 发现新版本 1.0.0，开始更新",
                                             "[WARN] 版本信息格式无效"}));
  // The log goes to a page that may no longer be there. An exception from the callback must not
  // leave emit_update_log, since it would break off the check that wanted to report something.
  emit_update_log([](const std::string&) { throw std::runtime_error("no page"); },
                  UpdateLogLevel::warn, "x");
  // Calling an empty std::function throws, so a missing callback has to be tolerated too. The test
  // passes if this line simply returns.
  emit_update_log(nullptr, UpdateLogLevel::warn, "x");
}

}  // namespace
}  // namespace lumora::updater
