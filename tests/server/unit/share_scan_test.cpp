// Scans of a short link on a clock the test moves: within a minute a visitor counts once per
// code, by its cookie or, without one, by its address; after the minute it counts again.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "core/query.hpp"
#include "in_process_platform.hpp"

namespace lumora::platform {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

class ShareScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.start("share-scan");
    if (HasFatalFailure()) return;
    // The demo customer with the sharing module on.
    std::string token = platform_.sign_in("13800000003");
    httplib::Headers auth{{"Authorization", "Bearer " + token}};
    auto made = platform_.client().Post("/api/share/codes", auth,
                                        json{{"title", "计数"},
                                             {"videoUrl", "https://v.douyin.com/count/"},
                                             {"platforms", {"douyin"}}}
                                            .dump(),
                                        "application/json");
    ASSERT_TRUE(made);
    ASSERT_EQ(made->status, 201) << made->body;
    code_ = json::parse(made->body)["data"]["id"];
  }

  // Scans the code's link with `cookie` (empty: none); answers the cookie the answer set.
  std::string scan(const std::string& cookie) {
    httplib::Headers headers{{"User-Agent", "Mozilla/5.0 (iPhone) Mobile"}};
    if (!cookie.empty()) headers.emplace("Cookie", cookie);
    auto r = platform_.client().Get("/s/" + code_, headers);
    EXPECT_TRUE(r);
    if (!r) return "";
    EXPECT_EQ(r->status, 302);
    std::string set = r->get_header_value("Set-Cookie");
    return set.substr(0, set.find(';'));
  }
  std::int64_t scans() {
    auto db = platform_.app().pool->acquire();
    auto n =
        sql::value<std::int64_t>(*db, "SELECT COUNT(*) FROM share_scans WHERE code_id = ?", code_);
    EXPECT_TRUE(n) << n.error();
    return n ? n->value_or(0) : -1;
  }

  InProcessPlatform platform_;
  std::string code_;
};

TEST_F(ShareScanTest, AVisitorCountsOncePerCodeAndMinute) {
  const std::string other = "lumora_visitor=" + std::string(32, 'b');
  std::string first;
  struct Step {
    std::chrono::seconds advance;
    std::string who;  // "none": no cookie, "first": the cookie the first scan set, else a cookie
    std::int64_t counted;
  };
  const Step steps[] = {
      {0s, "none", 1},                    // a new visitor
      {0s, "none", 1},                    // the same address again without a cookie
      {0s, "first", 1},                   // the browser that got its cookie from the first scan
      {0s, other, 2},                     // another visitor
      {59s, "none", 2},                   // still within the minute
      {0s, other, 2},   {2s, "none", 3},  // a minute and a second after the first scan
      {0s, "first", 4},                   // its cookie's last counted scan was a minute ago too
      {0s, other, 5},   {0s, other, 5},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    platform_.clock().advance(step.advance);
    std::string set = scan(step.who == "none" ? "" : step.who == "first" ? first : step.who);
    if (first.empty()) first = set;
    EXPECT_EQ(scans(), step.counted);
  }
  ASSERT_FALSE(first.empty());
}

}  // namespace
}  // namespace lumora::platform
