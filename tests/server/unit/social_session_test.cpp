// A QR authorisation session on a clock the test moves: it counts down while waiting, ends as
// expired once its five minutes are over, and the code's address no longer signs anyone in.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "areas/social/demo_platform.hpp"
#include "core/app.hpp"
#include "core/http_server.hpp"

namespace lumora::platform::social {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

class SocialSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "social-session-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Settings s;
    s.data_dir = dir_;
    s.releases_dir = dir_ / "releases";
    s.hash_cost = HashCost::Fast;
    s.initial_password = "Unit@Test2026";
    s.worker_threads = 2;
    s.port = 0;
    auto clock = std::make_unique<ManualClock>();
    clock_ = clock.get();
    auto app = open_app(s, std::move(clock));
    ASSERT_TRUE(app) << app.error();
    app_ = std::move(*app);
    routes_.emplace(*app_);
    register_routes(*routes_, *app_);
    server_.emplace(app_->settings, *routes_);
    auto port = server_->bind();
    ASSERT_TRUE(port) << port.error();
    port_ = *port;
    server_->start();
    client_.emplace("127.0.0.1", port_);
    json login =
        post("/api/auth/login",
             {{"phone", "13800000005"}, {"password", "Unit@Test2026"}, {"loginType", "user"}});
    ASSERT_TRUE(login["data"]["token"].is_string()) << login.dump();
    client_->set_bearer_token_auth(login["data"]["token"].get<std::string>());
  }
  void TearDown() override {
    if (server_) server_->stop();
    server_.reset();
    client_.reset();
    if (app_) app_->services.stop();
    app_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  json post(const std::string& path, const json& body) {
    auto res = client_->Post(path, body.dump(), "application/json");
    EXPECT_TRUE(res) << path;
    return res ? json::parse(res->body, nullptr, false) : json();
  }
  json get(const std::string& path) {
    auto res = client_->Get(path);
    EXPECT_TRUE(res) << path;
    return res ? json::parse(res->body, nullptr, false) : json();
  }

  std::filesystem::path dir_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<App> app_;
  std::optional<Routes> routes_;
  std::optional<HttpServer> server_;
  int port_ = 0;
  std::optional<httplib::Client> client_;
};

TEST_F(SocialSessionTest, AWaitingSessionExpiresAfterItsLifetimeAndItsCodeNoLongerSignsIn) {
  json started = post("/api/social/session/create", {{"platform", "douyin"}});
  ASSERT_EQ(started["success"], true) << started.dump();
  std::int64_t id = started["data"]["sessionId"];
  EXPECT_EQ(started["data"]["expiresIn"], kDemoQrLifetimeSeconds);
  std::string status_path = "/api/social/session/" + std::to_string(id) + "/status";

  clock_->advance(std::chrono::seconds(kDemoQrLifetimeSeconds - 1));
  json waiting = get(status_path);
  EXPECT_EQ(waiting["data"]["status"], "waiting") << waiting.dump();
  EXPECT_EQ(waiting["data"]["expiresIn"], 1);

  clock_->advance(2s);
  json expired = get(status_path);
  EXPECT_EQ(expired["data"]["status"], "expired") << expired.dump();
  EXPECT_EQ(expired["data"]["message"], "二维码已过期，请重新发起授权");
  EXPECT_EQ(expired["data"]["expiresIn"], 0);

  // Scanning the old code now signs nobody in, and the session stays expired.
  std::string address = started["data"]["authUrl"];
  auto path_start = address.find("/sandbox/");
  ASSERT_NE(path_start, std::string::npos) << address;
  auto scan = client_->Get(address.substr(path_start));
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->status, 410);
  EXPECT_NE(scan->body.find("二维码已过期"), std::string::npos);
  EXPECT_EQ(get(status_path)["data"]["status"], "expired");
  EXPECT_EQ(get("/api/social/accounts")["data"].size(), 0u);
}

// A user without accounts still learns which platforms are only the demonstration platform.
TEST_F(SocialSessionTest, PlatformsNameTheConnectorThatServesThemBeforeAnyAccountIsBound) {
  ASSERT_EQ(get("/api/social/accounts")["data"].size(), 0u);
  json platforms = get("/api/social/platforms")["data"];
  ASSERT_EQ(platforms.size(), 5u) << platforms.dump();
  for (const auto& p : platforms) {
    EXPECT_EQ(p["connectorName"], "演示平台") << p.dump();
    EXPECT_EQ(p["isDemo"], true) << p.dump();
  }
  EXPECT_EQ(platforms[3]["platform"], "bosszhipin");
  EXPECT_EQ(platforms[3]["platformName"], "BOSS直聘");
}

}  // namespace
}  // namespace lumora::platform::social
