// Two server processes on one data folder: sign-in failures, reset-code sends and composition
// jobs are seen by both, and a job whose owner went away is answered as failed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "areas/media/video_jobs.hpp"
#include "core/query.hpp"
#include "in_process_platform.hpp"

namespace lumora::platform {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kCustomer = "13800000003";

json body_of(const httplib::Result& res) {
  return res ? json::parse(res->body, nullptr, false) : json();
}

class SharedStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_.start("shared");
    ASSERT_FALSE(HasFatalFailure());
    const Settings& s = first_.app().settings;
    second_.start("shared-b", [&s](Settings& mine) {
      mine.data_dir = s.data_dir;
      mine.releases_dir = s.releases_dir;
    });
  }

  static httplib::Result post(InProcessPlatform& to, const std::string& path, const json& body,
                              const std::string& token = "") {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return to.client().Post(path, headers, body.dump(), "application/json");
  }
  static httplib::Result get(InProcessPlatform& from, const std::string& path,
                             const std::string& token) {
    return from.client().Get(path, {{"Authorization", "Bearer " + token}});
  }
  // Both processes' clocks move together, as the machines' clocks do.
  void advance(std::chrono::seconds step) {
    first_.clock().advance(step);
    second_.clock().advance(step);
  }

  InProcessPlatform first_, second_;
};

TEST_F(SharedStateTest, SignInFailuresAndResetSendsAreCountedAcrossProcesses) {
  const Settings& s = first_.app().settings;
  const json wrong = {{"phone", kCustomer}, {"password", "wrong-password"}, {"loginType", "user"}};
  // The allowance is spent half on each process.
  for (int i = 0; i < s.login_max_failures; ++i) {
    auto res = post(i % 2 == 0 ? first_ : second_, "/api/auth/login", wrong);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 401) << i << res->body;
  }
  const std::string locked =
      "登录失败次数过多，请" + std::to_string(s.login_lock_seconds / 60) + "分钟后再试";
  for (InProcessPlatform* p : {&first_, &second_}) {
    auto res = post(*p, "/api/auth/login",
                    {{"phone", kCustomer}, {"password", kUnitPassword}, {"loginType", "user"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429) << res->body;
    EXPECT_EQ(body_of(res)["message"], locked);
  }
  // The lock ends on the app's clock, whichever process is asked.
  advance(std::chrono::seconds(s.login_lock_seconds));
  EXPECT_FALSE(second_.sign_in(kCustomer).empty());

  // A reset code sent through one process holds the other back for the interval.
  const json phone = {{"phone", "13800000004"}};
  auto sent = post(first_, "/api/auth/send-reset-code", phone);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200) << sent->body;
  auto again = post(second_, "/api/auth/send-reset-code", phone);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 429) << again->body;
  EXPECT_EQ(body_of(again)["message"], "验证码发送过于频繁，请稍后再试");
  advance(std::chrono::seconds(s.reset_code_interval_seconds));
  auto later = post(second_, "/api/auth/send-reset-code", phone);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->status, 200) << later->body;

  // Entries whose period has passed are pruned, not kept for ever.
  auto wrong_for = [](const char* phone) {
    return json{{"phone", phone}, {"password", "wrong"}, {"loginType", "user"}};
  };
  ASSERT_EQ(post(second_, "/api/auth/login", wrong_for("13800000004"))->status, 401);
  auto lease = first_.app().pool->acquire();
  advance(std::chrono::seconds(s.login_lock_seconds));
  ASSERT_EQ(post(first_, "/api/auth/login", wrong_for("13800000005"))->status, 401);
  auto left = sql::value<std::int64_t>(*lease, "SELECT COUNT(*) FROM login_limits");
  ASSERT_TRUE(left) << left.error();
  EXPECT_EQ(left->value_or(-1), 1) << "only the fresh failure's entry is left";
}

class SharedJobTest : public SharedStateTest {
 protected:
  void SetUp() override {
    SharedStateTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    token_ = first_.sign_in(kCustomer);
    ASSERT_FALSE(token_.empty());
    media_ = first_.app().settings.data_dir / "test-media";
    std::filesystem::create_directories(media_);
  }

  // A clip made by the real ffmpeg, uploaded through the first process; its address.
  std::string clip(const std::string& name, const char* source) {
    std::filesystem::path file = media_ / name;
    std::string command = std::string("ffmpeg -nostdin -v error -y -f lavfi -i ") + source +
                          "=size=320x240:rate=25:duration=10 -f lavfi -i "
                          "sine=frequency=440:duration=10 -c:v libx264 -pix_fmt yuv420p"
                          " -c:a aac -shortest '" +
                          file.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    httplib::MultipartFormDataItems items = {{"file", bytes.str(), name, ""}};
    auto res = first_.client().Post("/api/upload", {{"Authorization", "Bearer " + token_}}, items);
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return body_of(res)["data"].value("url", "");
  }

  // A composition long enough to be watched and stopped, started on the first process.
  std::string start_long_job() {
    std::string a = clip("a.mp4", "testsrc"), b = clip("b.mp4", "testsrc2");
    auto started = post(first_, "/api/video-edit/compose/jobs",
                        {{"clips", {a, b}}, {"size", "1080x1920"}}, token_);
    EXPECT_TRUE(started && started->status == 200) << (started ? started->body : "no answer");
    return body_of(started)["data"].value("jobId", "");
  }

  json job(InProcessPlatform& from, const std::string& id) {
    auto res = get(from, "/api/video-jobs/" + id, token_);
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return body_of(res)["data"];
  }
  // Polls until the job has left "running"; each answer is awaited, none is timed.
  json until_finished(InProcessPlatform& from, const std::string& id) {
    json state;
    do {
      state = job(from, id);
    } while (state.value("status", "") == "running");
    return state;
  }

  std::string token_;
  std::filesystem::path media_;
};

TEST_F(SharedJobTest, AJobStartedOnOneProcessIsWatchedAndStoppedFromTheOther) {
  const std::string id = start_long_job();
  ASSERT_EQ(id.size(), 32u);

  // The other process reads the owner's progress from the database.
  json seen;
  do {
    seen = job(second_, id);
    ASSERT_EQ(seen["status"], "running") << seen.dump();
  } while (seen.value("processedSeconds", 0.0) <= 0);
  EXPECT_NEAR(seen.value("totalSeconds", 0.0), 20.0, 0.3);
  EXPECT_EQ(seen["kind"], "compose");

  // Another customer still neither sees nor stops it.
  const std::string other = second_.sign_in("13800000005");
  auto foreign = get(second_, "/api/video-jobs/" + id, other);
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 404);
  EXPECT_EQ(body_of(foreign)["message"], "任务不存在");

  auto cancel = post(second_, "/api/video-jobs/" + id + "/cancel", json::object(), token_);
  ASSERT_TRUE(cancel);
  ASSERT_EQ(cancel->status, 200) << cancel->body;
  EXPECT_EQ(body_of(cancel)["data"]["status"], "cancelling");

  // The owner stops ffmpeg at its next tick; both answer the same end.
  json ended = until_finished(second_, id);
  EXPECT_EQ(ended["status"], "cancelled") << ended.dump();
  EXPECT_EQ(ended["message"], "已取消合成");
  EXPECT_EQ(job(first_, id)["status"], "cancelled");
  auto again = post(second_, "/api/video-jobs/" + id + "/cancel", json::object(), token_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);
  EXPECT_EQ(body_of(again)["message"], "任务已结束，无法停止");
}

TEST_F(SharedJobTest, AJobWhoseOwnerFellSilentIsAnsweredAsFailed) {
  const std::string id = start_long_job();
  ASSERT_EQ(id.size(), 32u);
  ASSERT_EQ(job(second_, id)["status"], "running");

  // Past the lease on the other process's clock the owner's beats are too old: it is gone.
  second_.clock().advance(std::chrono::seconds(media::VideoJobs::kLeaseSeconds + 1));
  json failed = job(second_, id);
  EXPECT_EQ(failed["status"], "failed") << failed.dump();
  EXPECT_EQ(failed["message"], media::kJobOwnerGoneText);
  auto cancel = post(second_, "/api/video-jobs/" + id + "/cancel", json::object(), token_);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->status, 409);
  EXPECT_EQ(body_of(cancel)["message"], "任务已结束，无法停止");

  // The owner, should it still be alive, finds the job ended and stops its ffmpeg.
  json owner_view = until_finished(first_, id);
  EXPECT_EQ(owner_view["status"], "failed") << owner_view.dump();
  EXPECT_EQ(owner_view["message"], media::kJobOwnerGoneText);
}

// A server that comes back under its lasting name fails the jobs its earlier run held at once.
TEST(VideoJobRestartTest, JobsOfAnEarlierRunOfTheSameInstanceEndAtStart) {
  UnitApp unit;
  unit.open("jobs-restart");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::int64_t now = unit.clock().seconds();
  auto user = sql::value<std::int64_t>(unit.db(), "SELECT id FROM users WHERE phone = ?",
                                       std::string(kCustomer));
  ASSERT_TRUE(user && *user);
  struct Row {
    const char* id;
    const char* instance;
    const char* status;
  };
  const Row rows[] = {{"0000000000000000000000000000000a", "host-a:8787", "running"},
                      {"0000000000000000000000000000000b", "host-b:8787", "running"}};
  for (const Row& r : rows) {
    ASSERT_TRUE(sql::exec(unit.db(),
                          "INSERT INTO video_jobs (id, user_id, kind, status, instance, owner,"
                          " created_at, heartbeat_at) VALUES (?, ?, 'compose', ?, ?, ?, ?, ?)",
                          std::string(r.id), **user, std::string(r.status), std::string(r.instance),
                          std::string(r.instance) + "/earlier", now, now));
  }
  media::VideoJobs restarted(unit.clock(), *unit.app().pool, "host-a:8787");
  struct Case {
    const char* id;
    const char* status;
  };
  for (const Case& c : {Case{rows[0].id, "failed"}, Case{rows[1].id, "running"}}) {
    auto view = restarted.view(unit.db(), **user, c.id);
    ASSERT_TRUE(view && *view) << c.id;
    EXPECT_EQ((**view)["status"], c.status) << c.id << " another instance's job lives on";
  }
  restarted.stop();
}

}  // namespace
}  // namespace lumora::platform
