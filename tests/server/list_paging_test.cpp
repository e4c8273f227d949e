// Lists the server pages: notifications by tab, the sign-in log by action, outcome and time,
// forwarding codes by time and by their counts; each page with the counts of the whole filter.
#include <string>
#include <vector>

#include "fixture.hpp"

namespace lumora::test {
namespace {

const std::string kOwnPhone = "13800000004";  // seeded without sharing data

class ListPagingTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    database().exec("DELETE FROM user_features WHERE code = 'referral'");
    token_ = api().login(kOwnPhone, "user");
    user_ = database().column("SELECT id FROM users WHERE phone = '" + kOwnPhone + "'").at(0);
  }

  // The `member` of each row of the answer's `list` (or `logs`), in order.
  static std::vector<std::string> texts(const json& list, const char* member) {
    std::vector<std::string> out;
    for (const json& row : list) out.push_back(row[member].get<std::string>());
    return out;
  }

  std::string token_;
  std::string user_;
};

std::vector<std::string> titles(std::initializer_list<int> numbers, const char* prefix) {
  std::vector<std::string> out;
  for (int n : numbers) out.push_back(prefix + std::to_string(n));
  return out;
}

TEST_F(ListPagingTest, NotificationsPageByTabWithTheOwnersWholeCounts) {
  database().exec("DELETE FROM notifications WHERE user_id = " + user_);
  // Twelve, one a minute: every third a recruitment notice, every fourth already read.
  for (int i = 1; i <= 12; ++i) {
    database().exec(
        "INSERT INTO notifications (user_id, type, title, content, is_read, created_at) VALUES (" +
        user_ + ", '" + (i % 3 == 0 ? "recruitment" : "system") + "', '通知" + std::to_string(i) +
        "', '', " + (i % 4 == 0 ? "1" : "0") + ", " + std::to_string(1700000000 + i * 60) + ")");
  }
  struct Case {
    const char* query;
    std::int64_t total;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"", 12, titles({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, "通知")},
      {"?page=2&pageSize=5", 12, titles({7, 6, 5, 4, 3}, "通知")},
      {"?page=3&pageSize=5", 12, titles({2, 1}, "通知")},
      {"?page=4&pageSize=5", 12, {}},
      {"?type=recruitment", 4, titles({12, 9, 6, 3}, "通知")},
      {"?unread=1&pageSize=3", 9, titles({11, 10, 9}, "通知")},
      {"?unread=0", 12, titles({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, "通知")},
      {"?unread=1&type=recruitment&pageSize=2", 3, titles({9, 6}, "通知")},
      {"?type=chat", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Answer a = api().get(std::string("/api/notifications") + c.query, token_);
    ASSERT_EQ(a.status, 200) << a.raw;
    const json& data = a.body["data"];
    EXPECT_EQ(data["total"], c.total);
    EXPECT_EQ(texts(data["list"], "title"), c.titles);
    // The header and the tabs count everything, whatever page or tab is asked for.
    EXPECT_EQ(data["unreadCount"], 9);
    EXPECT_EQ(data["allCount"], 12);
  }
  expect_error(api().get("/api/notifications?unread=yes", token_), 400,
               "参数 unread 无效（可选 1、0）");
  expect_error(api().get("/api/notifications?page=0", token_), 400, "分页参数 page 无效");

  // Marking all read empties the unread tab and its count.
  ASSERT_EQ(api().put("/api/notifications/read-all", json::object(), token_).status, 200);
  Answer after = api().get("/api/notifications?unread=1", token_);
  EXPECT_EQ(after.body["data"]["total"], 0);
  EXPECT_EQ(after.body["data"]["unreadCount"], 0);
}

TEST_F(ListPagingTest, SignInLogPagesByActionOutcomeAndTimeAndCountsTheSuspicious) {
  database().exec("DELETE FROM login_logs WHERE user_id = " + user_);
  // Sign-ins at odd minutes, sign-outs at even ones; the fifth and tenth failed; every fourth
  // came from another city. Suspicious: 4, 5, 8, 10, 12.
  for (int i = 1; i <= 12; ++i) {
    database().exec(
        "INSERT INTO login_logs (user_id, action, status, ip, location, created_at) VALUES (" +
        user_ + ", '" + (i % 2 ? "login" : "logout") + "', '" +
        (i % 5 == 0 ? "failed" : "success") + "', '10.0.0." + std::to_string(i) + "', '" +
        (i % 4 == 0 ? "上海" : "本地") + "', " + std::to_string(1700000000 + i * 60) + ")");
  }
  struct Case {
    const char* query;
    std::int64_t total;
    std::int64_t suspicious;
    std::vector<std::string> addresses;
  };
  const Case cases[] = {
      {"", 12, 5, titles({12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, "10.0.0.")},
      {"?page=2&pageSize=5", 12, 5, titles({7, 6, 5, 4, 3}, "10.0.0.")},
      {"?sort=createdAt&order=ascend&pageSize=3", 12, 5, titles({1, 2, 3}, "10.0.0.")},
      {"?sort=createdAt&order=descend&pageSize=2&page=6", 12, 5, titles({2, 1}, "10.0.0.")},
      {"?status=failed", 2, 2, titles({10, 5}, "10.0.0.")},
      {"?action=login", 6, 1, titles({11, 9, 7, 5, 3, 1}, "10.0.0.")},
      {"?action=logout&status=success&pageSize=2", 5, 3, titles({12, 8}, "10.0.0.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Answer a = api().get(std::string("/api/auth/login-logs") + c.query, token_);
    ASSERT_EQ(a.status, 200) << a.raw;
    const json& data = a.body["data"];
    EXPECT_EQ(data["total"], c.total);
    EXPECT_EQ(data["suspiciousCount"], c.suspicious);
    EXPECT_EQ(texts(data["logs"], "ip"), c.addresses);
  }
  expect_error(api().get("/api/auth/login-logs?sort=ip", token_), 400, "排序字段无效");
  expect_error(api().get("/api/auth/login-logs?order=up&sort=createdAt", token_), 400,
               "排序方向无效");
  expect_error(api().get("/api/auth/login-logs?pageSize=0", token_), 400, "分页参数 pageSize 无效");
}

TEST_F(ListPagingTest, ForwardingCodesPageByTimeAndByTheirCounts) {
  // Scans and distinct visitors of codes 1 to 6; a seventh code was deleted and is not listed.
  const int scans[] = {2, 0, 5, 1, 3, 0};
  const int visitors[] = {1, 0, 2, 1, 3, 0};
  for (int i = 1; i <= 7; ++i) {
    std::string id = "c0de" + std::to_string(i);
    database().exec(
        "INSERT INTO share_codes (id, user_id, title, platform, video_url, created_at, deleted_at)"
        " VALUES ('" +
        id + "', " + user_ + ", '码" + std::to_string(i) +
        "', 'douyin', 'https://v.douyin.com/x', " + std::to_string(1700000000 + i * 60) + ", " +
        (i == 7 ? "1700009999" : "NULL") + ")");
    int n = i == 7 ? 4 : scans[i - 1];
    for (int s = 0; s < n; ++s) {
      int visitor = i == 7 ? s : s % visitors[i - 1];
      database().exec(
          "INSERT INTO share_scans (code_id, user_id, visitor_id, device, platform, scanned_at,"
          " updated_at) VALUES ('" +
          id + "', " + user_ + ", 'v" + std::to_string(visitor) + "', 'mobile', 'douyin', " +
          std::to_string(1700100000 + s) + ", " + std::to_string(1700100000 + s) + ")");
    }
  }
  struct Case {
    const char* query;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"", titles({6, 5, 4, 3, 2, 1}, "码")},
      {"?page=2&pageSize=4", titles({2, 1}, "码")},
      {"?page=3&pageSize=4", {}},
      {"?sort=createdAt&order=ascend", titles({1, 2, 3, 4, 5, 6}, "码")},
      // Equal counts keep the newest code first in either direction.
      {"?sort=scans&order=descend", titles({3, 5, 1, 4, 6, 2}, "码")},
      {"?sort=scans&order=ascend", titles({6, 2, 4, 1, 5, 3}, "码")},
      {"?sort=visitors&order=descend&pageSize=3", titles({5, 3, 4}, "码")},
      {"?sort=visitors&order=descend&pageSize=3&page=2", titles({1, 6, 2}, "码")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    Answer a = api().get(std::string("/api/share/codes") + c.query, token_);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["data"]["total"], 6);
    EXPECT_EQ(texts(a.body["data"]["list"], "title"), c.titles);
  }
  // Each code on a page carries its own counts.
  json first = api().get("/api/share/codes?sort=scans", token_).body["data"]["list"][0];
  EXPECT_EQ(first["title"], "码3");
  EXPECT_EQ(first["scanCount"], 5);
  EXPECT_EQ(first["directReferrals"], 2);
  expect_error(api().get("/api/share/codes?sort=title", token_), 400, "排序字段无效");
}

}  // namespace
}  // namespace lumora::test
