// A QR authorisation session on a clock the test moves: it counts down while waiting, ends as
// expired once its five minutes are over, and the code's address no longer signs anyone in.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "areas/social/demo_platform.hpp"
#include "in_process_platform.hpp"

namespace lumora::platform::social {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

class SocialSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.start("social-session");
    if (HasFatalFailure()) return;
    std::string token = platform_.sign_in("13800000005");
    ASSERT_FALSE(token.empty());
    platform_.client().set_bearer_token_auth(token);
  }

  json post(const std::string& path, const json& body) {
    auto res = platform_.client().Post(path, body.dump(), "application/json");
    EXPECT_TRUE(res) << path;
    return res ? json::parse(res->body, nullptr, false) : json();
  }
  json get(const std::string& path) {
    auto res = platform_.client().Get(path);
    EXPECT_TRUE(res) << path;
    return res ? json::parse(res->body, nullptr, false) : json();
  }

  InProcessPlatform platform_;
};

TEST_F(SocialSessionTest, AWaitingSessionExpiresAfterItsLifetimeAndItsCodeNoLongerSignsIn) {
  json started = post("/api/social/session/create", {{"platform", "douyin"}});
  ASSERT_EQ(started["success"], true) << started.dump();
  std::int64_t id = started["data"]["sessionId"];
  EXPECT_EQ(started["data"]["expiresIn"], kDemoQrLifetimeSeconds);
  std::string status_path = "/api/social/session/" + std::to_string(id) + "/status";

  platform_.clock().advance(std::chrono::seconds(kDemoQrLifetimeSeconds - 1));
  json waiting = get(status_path);
  EXPECT_EQ(waiting["data"]["status"], "waiting") << waiting.dump();
  EXPECT_EQ(waiting["data"]["expiresIn"], 1);

  platform_.clock().advance(2s);
  json expired = get(status_path);
  EXPECT_EQ(expired["data"]["status"], "expired") << expired.dump();
  EXPECT_EQ(expired["data"]["message"], "二维码已过期，请重新发起授权");
  EXPECT_EQ(expired["data"]["expiresIn"], 0);

  // Scanning the old code now signs nobody in, and the session stays expired.
  std::string address = started["data"]["authUrl"];
  auto path_start = address.find("/sandbox/");
  ASSERT_NE(path_start, std::string::npos) << address;
  auto scan = platform_.client().Get(address.substr(path_start));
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
  // The index relies on the order in which the platforms are listed.
  EXPECT_EQ(platforms[3]["platform"], "bosszhipin");
  EXPECT_EQ(platforms[3]["platformName"], "BOSS直聘");
}

}  // namespace
}  // namespace lumora::platform::social
