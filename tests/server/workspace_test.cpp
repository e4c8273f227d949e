// Customer workspace routes: materials, notifications, token figures and the workbench summary.
#include <ctime>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using WorkspaceTest = PlatformTest;

// Tests that assert exact totals sign in with this phone. The account's user id is 4, which the
// raw SQL and the userId=4 log query below rely on, so the two must change together. Seeding
// workspace rows for it would break counts such as the 2 materials or 2230 tokens expected later.
const std::string kSecondCustomerPhone = "13800000004";  // seeded without any workspace data

// Builds a valid creation body that tests then alter one field at a time. The empty string in
// images is deliberate: the stored list is expected to come back without it, with the other two
// addresses in order.
json material(const std::string& title) {
  return {{"type", "xiaohongshu"},
          {"title", title},
          {"content", "正文 abc"},
          {"images", {"https://cdn.example/a.png", "", "/uploads/b.png"}},
          {"userId", 5}};  // never decides the owner
}

// Formats the calendar day in the process's own time zone, so comparisons with dates from the API
// hold when the server counts days in that same zone. The result is 10 characters plus the
// terminator, which fits the 16-byte buffer.
std::string local_date(std::time_t t) {
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
  return buffer;
}

TEST_F(WorkspaceTest, MaterialsAreTheOwnersAlone) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");
  std::string agent = api().login(kAgentPhone, "agent");

  Answer created = api().post("/api/materials", material("自有素材"), owner);
  ASSERT_EQ(created.status, 201) << created.raw;
  const json& m = created.body["data"];
  EXPECT_EQ(m["userId"], 3);
  EXPECT_EQ(m["images"], json({"https://cdn.example/a.png", "/uploads/b.png"}));
  EXPECT_TRUE(m["downloadedAt"].is_null());
  std::string path = "/api/materials/" + std::to_string(m["id"].get<int>());

  // Neither another customer nor the owner's agent reaches it.
  for (const std::string* token : {&other, &agent}) {
    expect_error(api().get(path, *token), 404);
    expect_error(api().put(path, {{"downloadedAt", "2026-01-01T00:00:00Z"}}, *token), 404);
    expect_error(api().del(path, *token), 404);
    for (const json& item :
         api().get("/api/materials?pageSize=1000", *token).body["data"]["list"]) {
      EXPECT_NE(item["id"], m["id"]);
    }
  }
  Answer untouched = api().get(path, owner);
  ASSERT_EQ(untouched.status, 200) << untouched.raw;
  EXPECT_TRUE(untouched.body["data"]["downloadedAt"].is_null());

  Answer marked = api().put(path, {{"downloadedAt", "2026-12-15T08:30:00.123Z"}}, owner);
  ASSERT_EQ(marked.status, 200) << marked.raw;
  EXPECT_EQ(api().get(path, owner).body["data"]["downloadedAt"], "2026-12-15T08:30:00Z");
  Answer downloaded = api().get("/api/materials?status=downloaded&pageSize=1000", owner);
  std::set<int> ids;
  for (const json& item : downloaded.body["data"]["list"]) ids.insert(item["id"].get<int>());
  EXPECT_TRUE(ids.count(m["id"].get<int>()));
  expect_error(api().put(path, {{"downloadedAt", "yesterday"}}, owner), 400, "downloadedAt");

  ASSERT_EQ(api().del(path, owner).status, 200);
  expect_error(api().get(path, owner), 404);
  expect_error(api().del(path, owner), 404);
}

// A deleted material's upload goes once no other material holds it.
TEST_F(WorkspaceTest, DeletingMaterialsReleasesUploadsNothingElseHolds) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string png("\x89PNG\r\n\x1a\n-pixels-");
  auto uploaded =
      api().raw().Post("/api/upload", bearer(owner),
                       httplib::MultipartFormDataItems{{"file", png, "a.png", "image/png"}});
  ASSERT_TRUE(uploaded);
  std::string url = json::parse(uploaded->body)["data"]["url"];
  auto fetch = [&] { return api().raw().Get(url, bearer(owner))->status; };
  ASSERT_EQ(fetch(), 200);

  auto create = [&](const json& fields) {
    json body = material("引用上传");
    body.update(fields);
    Answer made = api().post("/api/materials", body, owner);
    EXPECT_EQ(made.status, 201) << made.raw;
    return "/api/materials/" + std::to_string(made.body["data"]["id"].get<int>());
  };
  std::string as_file = create({{"fileUrl", url}});
  std::string as_image = create({{"images", {url}}});

  ASSERT_EQ(api().del(as_file, owner).status, 200);
  EXPECT_EQ(fetch(), 200) << "still a picture of the second material";
  ASSERT_EQ(api().del(as_image, owner).status, 200);
  EXPECT_EQ(fetch(), 404) << "nothing refers to it any more";
}

TEST_F(WorkspaceTest, MaterialListIsNewestFirstAndFilters) {
  std::string token = api().login(kSecondCustomerPhone, "user");
  ASSERT_EQ(api().post("/api/materials", material("第一条"), token).status, 201);
  json text = {{"type", "content-creativity"},
               {"title", "选题"},
               {"content", "包含 ABC 的文案"},
               {"usagePlatforms", {"https://x/1.png", "https://x/2.png"}}};
  Answer second = api().post("/api/materials", text, token);
  ASSERT_EQ(second.status, 201) << second.raw;
  // A list sent as usagePlatforms is kept as its JSON text, as older writers stored it.
  EXPECT_EQ(second.body["data"]["usagePlatforms"], R"(["https://x/1.png","https://x/2.png"])");

  Answer all = api().get("/api/materials?page=1&pageSize=1000", token);
  ASSERT_EQ(all.status, 200) << all.raw;
  ASSERT_EQ(all.body["data"]["total"], 2);
  EXPECT_EQ(all.body["data"]["list"][0]["title"], "选题");
  EXPECT_EQ(api().get("/api/materials?type=xiaohongshu", token).body["data"]["total"], 1);
  EXPECT_EQ(api().get("/api/materials?keyword=abc", token).body["data"]["total"], 2);
  EXPECT_EQ(api().get("/api/materials?keyword=%25", token).body["data"]["total"], 0);
  EXPECT_EQ(api().get("/api/materials?status=undownloaded", token).body["data"]["total"], 2);
  expect_error(api().get("/api/materials?status=maybe", token), 400);
}

TEST_F(WorkspaceTest, BadMaterialsAreRefusedAndNothingIsStored) {
  std::string token = api().login(kSecondCustomerPhone, "user");
  // Returns a valid material with one key replaced, so a refusal can be traced to that key. A
  // missing key needs the separate erase below.
  auto with = [](const std::string& key, json value) {
    json body = material("标题");
    body[key] = std::move(value);
    return body;
  };
  json no_type = material("标题");
  no_type.erase("type");
  // The message is the text handed to expect_error, tying the 400 to the field at fault. In the
  // script address case the braces make a one-element array, so the value passes as a list and is
  // refused for its address.
  struct Case {
    std::string name;
    json body;
    std::string message;
  } cases[] = {
      {"missing type", no_type, "type"},
      {"type with spaces", with("type", "a b"), "type"},
      {"blank title", with("title", "   "), "标题"},
      {"title not text", with("title", 7), "title"},
      {"images not a list", with("images", "https://x/a.png"), "images"},
      {"script address", with("images", {"javascript:alert(1)"}), "图片地址"},
      {"file address", with("fileUrl", "file:///etc/passwd"), "fileUrl"},
      {"usagePlatforms number", with("usagePlatforms", 3), "usagePlatforms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().post("/api/materials", c.body, token), 400, c.message);
  }
  expect_error(api().post_raw("/api/materials", "{not json", token), 400);
  // The content alone is 8 MiB plus 512 KiB, or 8,912,896 bytes, which lies between the two
  // limits. If either limit changes, this size must be chosen again to stay between them.
  json huge = material("大素材");
  // Over the materials' 8 MB, under the 9 MB every route takes, so the area itself refuses it.
  huge["content"] = std::string(8 * 1024 * 1024 + 512 * 1024, 'x');
  expect_error(api().post("/api/materials", huge, token), 413, "请求内容过大");
  // Counts rows in the database directly instead of trusting the API's answers. It has to run
  // before the long-title case, which does store a material.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM materials WHERE user_id = 4"),
            std::vector<std::string>{"0"});

  // A long generated title is shortened, not refused.
  std::string long_title;
  // Each of these characters takes 3 bytes in UTF-8, so 250 of them make 750 bytes. The title is
  // cut to 200 characters, and size() counts bytes, hence 200 * 3 = 600. A cut at 200 bytes would
  // split a character.
  for (int i = 0; i < 250; ++i) long_title += "字";
  Answer cut = api().post("/api/materials", with("title", long_title), token);
  ASSERT_EQ(cut.status, 201) << cut.raw;
  EXPECT_EQ(cut.body["data"]["title"].get<std::string>().size(), 200u * 3);
}

TEST_F(WorkspaceTest, NotificationsReadAndDeleteOnlyTheOwnersOwn) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");
  Answer list = api().get("/api/notifications", owner);
  ASSERT_EQ(list.status, 200) << list.raw;
  const json& items = list.body["data"]["list"];
  // Guards items[0] below, since indexing an empty array through a const reference is undefined in
  // the JSON library.
  ASSERT_GE(items.size(), 2u);
  int unread = list.body["data"]["unreadCount"];
  // More than one unread is needed: after the first is read and deleted, at least one must remain
  // for read-all to bring down to 0.
  ASSERT_GT(unread, 1);
  const json first = items[0];
  // The first item must start unread, or marking it as read would not lower the count to unread -
  // 1.
  EXPECT_FALSE(first["isRead"].get<bool>());
  EXPECT_TRUE(first["metadata"].is_object()) << first.dump();
  std::string path = "/api/notifications/" + std::to_string(first["id"].get<int>());

  expect_error(api().put(path + "/read", json::object(), other), 404);
  expect_error(api().del(path, other), 404);
  // The other customer's read-all succeeds, but applies to that customer's own notifications. The
  // owner's unread count has to stay the same.
  ASSERT_EQ(api().put("/api/notifications/read-all", json::object(), other).status, 200);
  EXPECT_EQ(api().get("/api/notifications", owner).body["data"]["unreadCount"], unread);
  for (const json& item : api().get("/api/notifications", other).body["data"]["list"]) {
    EXPECT_NE(item["id"], first["id"]);
  }

  ASSERT_EQ(api().put(path + "/read", json::object(), owner).status, 200);
  EXPECT_EQ(api().get("/api/notifications", owner).body["data"]["unreadCount"], unread - 1);
  // The item is deleted after being read, so the deletion shortens the list without touching the
  // unread count.
  ASSERT_EQ(api().del(path, owner).status, 200);
  expect_error(api().put(path + "/read", json::object(), owner), 404);
  ASSERT_EQ(api().put("/api/notifications/read-all", json::object(), owner).status, 200);
  Answer after = api().get("/api/notifications", owner);
  EXPECT_EQ(after.body["data"]["unreadCount"], 0);
  // Reading does not remove anything from the list, so exactly the one deleted item is gone.
  EXPECT_EQ(after.body["data"]["list"].size(), items.size() - 1);
}

// Local midnight `days_back` days before the day of `t`.
std::time_t local_midnight(std::time_t t, int days_back) {
  std::tm parts{};
  localtime_r(&t, &parts);
  parts.tm_hour = parts.tm_min = parts.tm_sec = 0;
  // The day may become zero or negative, and mktime normalises it into an earlier month. For
  // example, 5 March minus 29 gives day -24, which in a common year is 4 February.
  parts.tm_mday -= days_back;
  // Asks mktime to work out daylight saving for the target date. Keeping the flag from t could
  // move the result by an hour when the clocks changed in between.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

TEST_F(WorkspaceTest, TokenFiguresCountOnlyTheCallersUsage) {
  std::string token = api().login(kSecondCustomerPhone, "user");
  // Usage on both sides of local midnights, so that counting by the last 24 hours or by
  // another time zone's days moves tokens to the wrong day whatever time the test runs.
  const std::time_t now = std::time(nullptr);
  const std::time_t today = local_midnight(now, 0);
  const std::time_t first_day = local_midnight(now, 29);
  auto usage = [&](int user, const char* name, int tokens, std::time_t at) {
    database().exec(
        "INSERT INTO token_usage (user_id, provider, provider_name, model, feature,"
        " prompt_tokens, completion_tokens, total_tokens, success, created_at) VALUES (" +
        std::to_string(user) + ", 'p', '" + name + "', 'm', 'ai-chat', 0, 0, " +
        std::to_string(tokens) + ", 1, " + std::to_string(at) + ")");
  };
  usage(4, "阿里云百炼", 1000, today);          // the first second of today
  usage(4, "腾讯云 TokenHub", 700, today - 1);  // the last second of yesterday
  usage(4, "阿里云百炼", 30, first_day);        // the first day of the 30
  usage(4, "阿里云百炼", 500, first_day - 1);   // outside the 30 days, inside the totals
  usage(5, "火山方舟", 99999, today);           // someone else's

  Answer stats = api().get("/api/token-stats/stats", token);
  ASSERT_EQ(stats.status, 200) << stats.raw;
  EXPECT_EQ(stats.body["data"]["total"]["totalTokens"], 2230);
  EXPECT_EQ(stats.body["data"]["total"]["callCount"], 4);
  const json& providers = stats.body["data"]["byProvider"];
  ASSERT_EQ(providers.size(), 2u) << stats.raw;
  EXPECT_EQ(providers[0],
            json({{"providerName", "阿里云百炼"}, {"totalTokens", 1530}, {"callCount", 3}}));
  EXPECT_EQ(providers[1]["providerName"], "腾讯云 TokenHub");

  Answer daily = api().get("/api/token-stats/daily?days=30", token);
  ASSERT_EQ(daily.status, 200) << daily.raw;
  ASSERT_EQ(local_date(std::time(nullptr)), local_date(now)) << "the day changed during the test";
  const json& days = daily.body["data"];
  ASSERT_EQ(days.size(), 30u);
  long sum = 0;
  for (const json& d : days) sum += d["tokens"].get<long>();
  EXPECT_EQ(sum, 1730);
  EXPECT_EQ(days[29], json({{"date", local_date(now)}, {"tokens", 1000}, {"calls", 1}}));
  EXPECT_EQ(days[28], json({{"date", local_date(today - 1)}, {"tokens", 700}, {"calls", 1}}));
  EXPECT_EQ(days[0], json({{"date", local_date(first_day)}, {"tokens", 30}, {"calls", 1}}));
  for (const char* bad : {"0", "400", "x"}) {
    expect_error(api().get(std::string("/api/token-stats/daily?days=") + bad, token), 400, "days");
  }
}

TEST_F(WorkspaceTest, SummaryFollowsTheCallersOwnData) {
  std::string fresh = api().login(kSecondCustomerPhone, "user");
  Answer empty = api().get("/api/dashboard-stats/customer-summary", fresh);
  ASSERT_EQ(empty.status, 200) << empty.raw;
  const json& kpi = empty.body["data"]["kpi"];
  EXPECT_EQ(kpi["materials"]["total"], 0);
  EXPECT_EQ(kpi["aiUsage"]["total"], 0);
  EXPECT_EQ(kpi["pendingTickets"], 0);
  for (const char* area : {"leads", "shares", "candidates"})
    EXPECT_EQ(kpi[area]["total"], 0) << area;
  ASSERT_EQ(empty.body["data"]["trend"].size(), 30u);

  ASSERT_EQ(api().post("/api/materials", material("今天的素材"), fresh).status, 201);
  json ticket = {
      {"title", "急单"}, {"content", "内容"}, {"category", "media"}, {"priority", "high"}};
  ASSERT_EQ(api().post("/api/tickets", ticket, fresh).status, 201);
  Answer after = api().get("/api/dashboard-stats/customer-summary", fresh);
  const json& data = after.body["data"];
  EXPECT_EQ(data["kpi"]["materials"]["total"], 1);
  EXPECT_EQ(data["kpi"]["materials"]["weekNew"], 1);
  EXPECT_EQ(data["kpi"]["pendingTickets"], 1);
  EXPECT_EQ(data["trend"].back()["date"], local_date(std::time(nullptr)));
  EXPECT_EQ(data["trend"].back()["materials"], 1);
  std::set<std::string> types;
  for (const json& a : data["recentActivities"]) types.insert(a["type"]);
  EXPECT_EQ(types, (std::set<std::string>{"material", "ticket", "login"})) << after.raw;

  // The demo customer's workspace is seeded, and none of it shows up for the fresh account.
  std::string demo = api().login(kCustomerPhone, "user");
  const json demo_kpi =
      api().get("/api/dashboard-stats/customer-summary", demo).body["data"]["kpi"];
  EXPECT_GT(demo_kpi["materials"]["total"].get<int>(), 1);
  EXPECT_GT(demo_kpi["pendingTickets"].get<int>(), 0);
  EXPECT_EQ(data["kpi"]["materials"]["total"], 1);
}

TEST_F(WorkspaceTest, EveryWorkspaceRouteWantsASignedInCaller) {
  struct Case {
    std::string method, path;
  } cases[] = {
      {"GET", "/api/dashboard-stats/customer-summary"},
      {"GET", "/api/token-stats/stats"},
      {"GET", "/api/token-stats/daily"},
      {"GET", "/api/materials"},
      {"POST", "/api/materials"},
      {"PUT", "/api/materials/1"},
      {"DELETE", "/api/materials/1"},
      {"GET", "/api/notifications"},
      {"PUT", "/api/notifications/read-all"},
      {"PUT", "/api/notifications/1/read"},
      {"DELETE", "/api/notifications/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path);
    Answer a = c.method == "GET"    ? api().get(c.path)
               : c.method == "POST" ? api().post(c.path, material("x"))
               : c.method == "PUT"  ? api().put(c.path, json::object())
                                    : api().del(c.path);
    expect_error(a, 401);
  }
}

TEST_F(WorkspaceTest, SignInLogTellsDevicesAndRecordsEveryOutcome) {
  auto login = [&](const std::string& agent, const std::string& type) {
    json body = {{"phone", kSecondCustomerPhone}, {"password", kDemoPassword}, {"loginType", type}};
    return to_answer(api().raw().Post("/api/auth/login", {{"User-Agent", agent}}, body.dump(),
                                      "application/json"));
  };
  const std::string android =
      "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/126.0 Mobile Safari/537.36";
  const std::string windows =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/126.0 Safari/537.36 Edg/126.0";
  expect_error(login(windows, "agent"), 400, "账号类型");  // right password, wrong account type
  Answer ok = login(android, "user");
  ASSERT_EQ(ok.status, 200) << ok.raw;
  std::string token = ok.body["data"]["token"];
  ASSERT_EQ(
      to_answer(api().raw().Post("/api/auth/logout",
                                 {{"Authorization", "Bearer " + token}, {"User-Agent", windows}},
                                 "{}", "application/json"))
          .status,
      200);

  std::string admin = api().login(kAdminPhone, "admin");
  Answer logs = api().get("/api/auth/login-logs?userId=4", admin);
  ASSERT_EQ(logs.status, 200) << logs.raw;
  const json& list = logs.body["data"]["logs"];
  ASSERT_EQ(list.size(), 3u) << logs.raw;
  struct Expect {
    std::string action, status, device, browser, os;
  } expected[] = {
      {"logout", "success", "desktop", "Edge", "Windows"},
      {"login", "success", "mobile", "Chrome", "Android"},
      {"login", "failed", "desktop", "Edge", "Windows"},
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list[i]["action"], expected[i].action);
    EXPECT_EQ(list[i]["status"], expected[i].status);
    EXPECT_EQ(list[i]["device"], expected[i].device);
    EXPECT_EQ(list[i]["browser"], expected[i].browser);
    EXPECT_EQ(list[i]["os"], expected[i].os);
    EXPECT_EQ(list[i]["ip"], "127.0.0.1");
    EXPECT_EQ(list[i]["location"], "本地");
  }
  EXPECT_EQ(list[2]["failReason"], "账号类型不匹配");
  // Another customer's log stays closed.
  expect_error(api().get("/api/auth/login-logs?userId=4", api().login(kCustomerPhone, "user")),
               403);
}

}  // namespace
}  // namespace lumora::test
