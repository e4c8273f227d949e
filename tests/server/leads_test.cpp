// Lead acquisition over HTTP against the real server: platform accounts bound by opening the
// demonstration platform's QR address, comments through the one engine (limits, breaker,
// prohibited words, 7-day de-duplication), comment tasks, leads and acquisition tasks, and
// every record closed to other users.
#include <array>
#include <cstdio>
#include <fstream>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

std::string base64_decode(const std::string& in) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int value = 0;
  int bits = -8;
  for (char c : in) {
    auto at = kAlphabet.find(c);
    if (at == std::string::npos) break;
    value = (value << 6) + static_cast<int>(at);
    bits += 6;
    if (bits >= 0) {
      out.push_back(static_cast<char>((value >> bits) & 0xFF));
      bits -= 8;
    }
  }
  return out;
}

// What a phone's camera reads from the picture.
std::string scan(const std::filesystem::path& dir, const std::string& data_url) {
  const std::string prefix = "data:image/png;base64,";
  EXPECT_EQ(data_url.rfind(prefix, 0), 0u);
  auto path = dir / "qr.png";
  std::ofstream(path, std::ios::binary) << base64_decode(data_url.substr(prefix.size()));
  std::string out;
  if (FILE* pipe =
          popen(("zbarimg --quiet --raw '" + path.string() + "' 2>/dev/null").c_str(), "r")) {
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe)) out += chunk.data();
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

std::string path_of(const std::string& address) {
  auto scheme = address.find("://");
  return address.substr(address.find('/', scheme + 3));
}

class LeadsTest : public PlatformTest {
 protected:
  void SetUp() override {}
  void start_with(std::map<std::string, std::string> env = {}) {
    // The demo task would run at the scheduler's first pass; tests run their rounds themselves.
    env.emplace("LUMORA_LEADS_TICK_SECONDS", "3600");
    start(std::move(env));
    customer_ = api().login(kCustomerPhone, "user");
    other_ = api().login(kDirectCustomerPhone, "user");
  }
  json data(const Answer& a) {
    EXPECT_EQ(a.body["success"], true) << a.raw;
    return a.body["data"];
  }
  std::int64_t douyin_account() {
    for (const auto& a : data(api().get("/api/social/accounts?platform=douyin", customer_))) {
      return a["id"].get<std::int64_t>();
    }
    ADD_FAILURE() << "no douyin account";
    return 0;
  }
  json send(const json& body) {
    return data(api().post("/api/comment-delivery/send", body, customer_));
  }

  std::string customer_, other_;
};

TEST_F(LeadsTest, OpeningTheQrAddressBindsAnAccountAndOnlyOnce) {
  start_with();
  auto started =
      data(api().post("/api/social/session/create", {{"platform", "kuaishou"}}, customer_));
  EXPECT_EQ(started["platformName"], "快手");
  EXPECT_EQ(started["expiresIn"], 300);
  EXPECT_EQ(started["connectorName"], "演示平台");
  std::string address = started["authUrl"];
  EXPECT_EQ(scan(data_dir().parent_path(), started["qrcodeImage"]), address);
  EXPECT_EQ(address.rfind(
                "http://127.0.0.1:" + std::to_string(server().port()) + "/sandbox/authorize/", 0),
            0u);
  std::string session = "/api/social/session/" + std::to_string(started["sessionId"].get<int>());
  EXPECT_EQ(data(api().get(session + "/status", customer_))["status"], "waiting");

  auto page = api().raw().Get(path_of(address));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("授权成功"), std::string::npos);
  auto state = data(api().get(session + "/status", customer_));
  EXPECT_EQ(state["status"], "success");
  auto accounts = data(api().get("/api/social/accounts?platform=kuaishou", customer_));
  ASSERT_EQ(accounts.size(), 1u);
  EXPECT_EQ(accounts[0]["id"], state["accountId"]);
  EXPECT_EQ(accounts[0]["status"], "active");
  EXPECT_NE(accounts[0]["accountName"].get<std::string>().find("快手演示号"), std::string::npos);
  // Beside the two seeded short-video accounts and the seeded BOSS直聘 one.
  EXPECT_EQ(data(api().get("/api/social/accounts/stats", customer_))["total"], 4);

  // The address is used up; the account stays single.
  auto again = api().raw().Get(path_of(address));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);
  EXPECT_EQ(data(api().get("/api/social/accounts?platform=kuaishou", customer_)).size(), 1u);
}

TEST_F(LeadsTest, DeclinedCancelledAndRenewedSessionsEndAsTheirOwnStates) {
  start_with();
  auto declined =
      data(api().post("/api/social/session/create", {{"platform", "douyin"}}, customer_));
  ASSERT_TRUE(api().raw().Get(path_of(declined["authUrl"].get<std::string>()) + "/decline"));
  auto state =
      data(api().get("/api/social/session/" + declined["sessionId"].dump() + "/status", customer_));
  EXPECT_EQ(state["status"], "failed");
  EXPECT_EQ(state["message"], "授权已被拒绝，请重新发起");

  auto cancelled =
      data(api().post("/api/social/session/create", {{"platform", "douyin"}}, customer_));
  data(api().post("/api/social/session/" + cancelled["sessionId"].dump() + "/cancel",
                  json::object(), customer_));
  auto late = api().raw().Get(path_of(cancelled["authUrl"].get<std::string>()));
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 409);
  EXPECT_EQ(data(api().get("/api/social/session/" + cancelled["sessionId"].dump() + "/status",
                           customer_))["status"],
            "cancelled");

  // Renewing keeps the account and marks it synced again.
  std::int64_t account = douyin_account();
  auto renewed = data(api().post("/api/social/accounts/" + std::to_string(account) + "/refresh",
                                 json::object(), customer_));
  ASSERT_TRUE(api().raw().Get(path_of(renewed["authUrl"].get<std::string>())));
  EXPECT_EQ(data(api().get("/api/social/session/" + renewed["sessionId"].dump() + "/status",
                           customer_))["accountId"],
            account);
  EXPECT_EQ(data(api().get("/api/social/accounts?platform=douyin", customer_)).size(), 1u);

  expect_error(api().post("/api/social/session/create", {{"platform", "weibo"}}, customer_), 400,
               "不支持的平台");
}

TEST_F(LeadsTest, AnotherUsersRecordsAreNotFound) {
  start_with();
  std::int64_t account = douyin_account();
  auto session =
      data(api().post("/api/social/session/create", {{"platform", "douyin"}}, customer_));
  auto lead = data(api().get("/api/acquisition/leads", customer_))["leads"][0]["id"].dump();
  auto task = data(api().get("/api/auto-comment/tasks", customer_))["tasks"][0]["id"].dump();
  auto acquisition = data(api().get("/api/acquisition/tasks", customer_))["tasks"][0]["id"].dump();
  auto record =
      data(api().get("/api/comment-delivery/records", customer_))["records"][0]["id"].dump();
  std::string s = session["sessionId"].dump();
  std::string a = std::to_string(account);
  struct Case {
    std::string method, path;
    json body = json::object();
  };
  const Case cases[] = {
      {"GET", "/api/social/session/" + s + "/status"},
      {"POST", "/api/social/session/" + s + "/cancel"},
      {"POST", "/api/social/accounts/" + a + "/refresh"},
      {"POST", "/api/social/unbind/" + a},
      {"POST", "/api/comment-delivery/records/" + record + "/status", {{"status", "limited"}}},
      {"PUT", "/api/auto-comment/tasks/" + task, {{"active", false}}},
      {"POST", "/api/auto-comment/tasks/" + task + "/run"},
      {"GET", "/api/auto-comment/tasks/" + task + "/records"},
      {"DELETE", "/api/auto-comment/tasks/" + task},
      {"GET", "/api/acquisition/leads/" + lead},
      {"PUT", "/api/acquisition/leads/" + lead, {{"name", "改名"}, {"status", "contacted"}}},
      {"POST", "/api/acquisition/leads/" + lead + "/followups", {{"content", "跟进"}}},
      {"DELETE", "/api/acquisition/leads/" + lead},
      {"PUT", "/api/acquisition/tasks/" + acquisition, {{"title", "改名"}}},
      {"PUT", "/api/acquisition/tasks/" + acquisition + "/start"},
      {"DELETE", "/api/acquisition/tasks/" + acquisition},
  };
  for (const auto& c : cases) {
    Answer answer = c.method == "GET"      ? api().get(c.path, other_)
                    : c.method == "PUT"    ? api().put(c.path, c.body, other_)
                    : c.method == "DELETE" ? api().del(c.path, other_)
                                           : api().post(c.path, c.body, other_);
    EXPECT_EQ(answer.status, 404) << c.method << " " << c.path << " " << answer.raw;
  }
  // Sending from someone else's account names no account of the sender.
  expect_error(api().post("/api/comment-delivery/send",
                          {{"platform", "douyin"},
                           {"targetUrl", "https://www.douyin.com/video/1"},
                           {"accountId", account}},
                          other_),
               404, "发送账号不存在");
  EXPECT_TRUE(data(api().get("/api/social/accounts", other_)).empty());
  EXPECT_EQ(data(api().get("/api/acquisition/leads", other_))["total"], 0);
  // The owner still has everything.
  EXPECT_EQ(data(api().get("/api/acquisition/leads/" + lead, customer_))["id"].dump(), lead);
}

TEST_F(LeadsTest, SentCommentsReachTheFeedUntilTheHourlyLimit) {
  start_with({{"LUMORA_COMMENT_LIMITS", "douyin=2/5"}});
  std::set<std::string> texts;
  for (int i = 0; i < 2; ++i) {
    auto sent = send({{"platform", "douyin"},
                      {"targetUrl", "https://www.douyin.com/video/70" + std::to_string(i)},
                      {"topic", "<b>AI 工具</b>"}});
    EXPECT_EQ(sent["code"], 0);
    EXPECT_EQ(sent["status"], "success");
    texts.insert(sent["script"].get<std::string>());
  }
  EXPECT_EQ(texts.size(), 2u) << "the same text twice";
  auto feed = api().raw().Get("/sandbox/feed");
  ASSERT_TRUE(feed);
  EXPECT_NE(feed->body.find("&lt;b&gt;AI 工具&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(feed->body.find("<b>AI"), std::string::npos);

  auto refused = send({{"platform", "douyin"}, {"targetUrl", "https://www.douyin.com/video/703"}});
  EXPECT_EQ(refused["code"], 429);
  EXPECT_EQ(refused["message"], "发送被拦截：该平台账号均已达发送上限或已熔断");
  EXPECT_EQ(refused["blockedReason"], "平台安全限额 2 条/小时、5 条/天，熔断账号需等待失败率回落");
  auto named = send({{"platform", "douyin"},
                     {"targetUrl", "https://www.douyin.com/video/704"},
                     {"accountId", douyin_account()}});
  EXPECT_EQ(named["message"], "发送被拦截：账号已达每小时发送上限");
  EXPECT_EQ(named["blockedReason"], "该平台每个账号每小时最多 2 条");

  auto quota = data(api().get("/api/comment-delivery/quota?platform=douyin", customer_));
  EXPECT_EQ(quota["used"], 2);
  EXPECT_EQ(quota["limit"], 5);
  EXPECT_EQ(quota["remaining"], 3);
  auto records = data(api().get("/api/comment-delivery/records?page=1&pageSize=20", customer_));
  EXPECT_EQ(records["records"][0]["status"], "success");
  EXPECT_EQ(records["records"][0]["connectorName"], "演示平台");
}

TEST_F(LeadsTest, RefusedInputsNameTheirText) {
  start_with();
  struct Case {
    const char* path;
    json body;
    const char* text;
  };
  const Case cases[] = {
      {"/api/comment-delivery/send", {{"targetUrl", "https://a.example/1"}}, "请选择平台"},
      {"/api/comment-delivery/send", {{"platform", "douyin"}}, "请输入目标链接"},
      {"/api/comment-delivery/send",
       {{"platform", "douyin"}, {"targetUrl", "javascript:alert(1)"}},
       "目标链接需以 http:// 或 https:// 开头"},
      {"/api/comment-delivery/preview-script",
       {{"platform", "douyin"}, {"topic", std::string(31, 'a')}},
       "主题词不能超过30个字符"},
      {"/api/auto-comment/tasks",
       {{"name", "t"}, {"platform", "douyin"}, {"targetUrls", "\n  \n"}},
       "请至少填写一个目标内容链接"},
      {"/api/auto-comment/tasks",
       {{"name", " "}, {"platform", "douyin"}, {"targetUrls", "https://a.example/1"}},
       "请输入任务名称"},
      {"/api/auto-comment/tasks",
       {{"name", "t"},
        {"platform", "douyin"},
        {"targetUrls", "https://a.example/1"},
        {"intervalMinutes", 4}},
       "执行间隔需在 5 到 10080 分钟之间"},
      {"/api/auto-comment/tasks",
       {{"name", "t"},
        {"platform", "douyin"},
        {"targetUrls", "https://a.example/1"},
        {"dailyLimit", 201}},
       "每日发送上限需在 1 到 200 条之间"},
      {"/api/acquisition/tasks", {{"channel", "douyin"}}, "请输入任务名称"},
      {"/api/acquisition/tasks", {{"title", "t"}, {"channel", "weibo"}}, "请选择渠道"},
      {"/api/acquisition/leads/1/followups", {{"content", "  "}}, "请输入跟进内容"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_error(api().post(c.path, c.body, customer_), 400, c.text);
  }
  expect_error(api().put("/api/acquisition/leads/1", {{"status", "won"}}, customer_), 400,
               "潜客状态无效");
  expect_error(
      api().post("/api/comment-delivery/records/1/status", {{"status", "hidden"}}, customer_), 400,
      "反馈状态无效");
}

TEST_F(LeadsTest, ProhibitedWordsAreFilteredAndRepeatsRewrittenAcrossSendsAndTasks) {
  start_with();
  std::ofstream(data_dir() / "prohibited-words.txt") << "# test list\n稳赚\n";
  auto preview = data(api().post("/api/comment-delivery/preview-script",
                                 {{"platform", "douyin"}, {"topic", "稳赚理财"}}, customer_));
  EXPECT_EQ(preview["violations"], json::array({"稳赚"}));
  EXPECT_EQ(preview["script"].get<std::string>().find("稳赚"), std::string::npos);
  EXPECT_EQ(preview["deduped"], false);

  auto sent = send({{"platform", "douyin"},
                    {"targetUrl", "https://www.douyin.com/video/801"},
                    {"topic", "稳赚理财"}});
  EXPECT_EQ(sent["script"], preview["script"]);
  auto next = data(api().post("/api/comment-delivery/preview-script",
                              {{"platform", "douyin"}, {"topic", "稳赚理财"}}, customer_));
  EXPECT_EQ(next["deduped"], true);
  EXPECT_NE(next["script"], preview["script"]);

  // A task on the same topic does not repeat what the send said.
  auto task = data(api().post("/api/auto-comment/tasks",
                              {{"name", "稳赚理财"},
                               {"platform", "douyin"},
                               {"targetUrls", json::array({"https://www.douyin.com/video/802"})}},
                              customer_));
  auto round = data(api().post("/api/auto-comment/tasks/" + task["id"].dump() + "/run",
                               json::object(), customer_));
  EXPECT_EQ(round["sent"], 1);
  std::set<std::string> texts;
  auto records =
      data(api().get("/api/comment-delivery/records?pageSize=100", customer_))["records"];
  for (const auto& r : records) texts.insert(r["content"].get<std::string>());
  EXPECT_EQ(texts.size(), records.size());
}

TEST_F(LeadsTest, ATaskRoundPostsEachTargetOnceADay) {
  start_with();
  auto task = data(api().post(
      "/api/auto-comment/tasks",
      {{"name", "AI 行业内容"},
       {"platform", "xiaohongshu"},
       {"targetUrls",
        "https://www.xiaohongshu.com/explore/1\n\n  https://www.xiaohongshu.com/explore/limited-2 "
        "\nhttps://www.xiaohongshu.com/explore/3"},
       {"intervalMinutes", 30},
       {"dailyLimit", 5}},
      customer_));
  EXPECT_EQ(task["targetUrls"].size(), 3u);
  EXPECT_EQ(task["active"], true);
  std::string run = "/api/auto-comment/tasks/" + task["id"].dump() + "/run";
  auto first = data(api().post(run, json::object(), customer_));
  EXPECT_EQ(first["processed"], 3);
  EXPECT_EQ(first["sent"], 2);
  EXPECT_EQ(first["skipped"], 0);
  ASSERT_EQ(first["errors"].size(), 1u);
  EXPECT_NE(first["errors"][0].get<std::string>().find("被平台限流"), std::string::npos);
  auto second = data(api().post(run, json::object(), customer_));
  EXPECT_EQ(second["sent"], 0);
  EXPECT_EQ(second["skipped"], 3);
  auto records = data(
      api().get("/api/auto-comment/tasks/" + task["id"].dump() + "/records", customer_))["records"];
  EXPECT_EQ(records.size(), 3u);
  auto listed = data(api().get("/api/auto-comment/tasks", customer_))["tasks"][0];
  EXPECT_FALSE(listed["lastRunAt"].is_null());
  auto paused =
      api().put("/api/auto-comment/tasks/" + task["id"].dump(), {{"active", false}}, customer_);
  EXPECT_EQ(paused.body["message"], "任务已暂停");
  EXPECT_EQ(paused.body["data"]["active"], false);
}

TEST_F(LeadsTest, ReportedFailuresOpenTheBreaker) {
  start_with({{"LUMORA_COMMENT_BREAKER_MIN_SENDS", "2"}, {"LUMORA_COMMENT_BREAKER_PERCENT", "50"}});
  std::vector<std::int64_t> sent;
  for (int i = 0; i < 2; ++i) {
    sent.push_back(
        send({{"platform", "douyin"},
              {"targetUrl", "https://www.douyin.com/video/90" + std::to_string(i)}})["deliveryId"]
            .get<std::int64_t>());
  }
  auto healthy = data(api().get("/api/comment-delivery/risk", customer_));
  for (const auto& entry : healthy) EXPECT_EQ(entry["isBroken"], false) << entry;
  for (auto id : sent) {
    auto reported = api().post("/api/comment-delivery/records/" + std::to_string(id) + "/status",
                               {{"status", "limited"}}, customer_);
    EXPECT_EQ(reported.body["message"], "已上报，将自动调整风控策略");
  }
  expect_error(api().post("/api/comment-delivery/records/" + std::to_string(sent[0]) + "/status",
                          {{"status", "deleted"}}, customer_),
               400, "只能反馈已发送成功的评论");
  bool broken = false;
  for (const auto& entry : data(api().get("/api/comment-delivery/risk", customer_))) {
    if (entry["platform"] == "douyin") {
      broken = entry["isBroken"].get<bool>();
      EXPECT_EQ(entry["failureRate"], 1.0);
    }
  }
  EXPECT_TRUE(broken);
  auto refused = send({{"platform", "douyin"},
                       {"targetUrl", "https://www.douyin.com/video/909"},
                       {"accountId", douyin_account()}});
  EXPECT_EQ(refused["message"], "发送被拦截：账号已触发熔断");
  EXPECT_EQ(refused["blockedReason"], "近24h失败率 100%，已暂停该账号发送");
}

TEST_F(LeadsTest, LeadsAreSearchedEditedFollowedUpAndCounted) {
  start_with();
  auto all = data(api().get("/api/acquisition/leads?page=1&pageSize=20", customer_));
  EXPECT_EQ(all["total"], 10);
  std::set<std::string> states;
  for (const auto& l : all["leads"]) states.insert(l["status"].get<std::string>());
  EXPECT_EQ(states.size(), 5u);
  EXPECT_EQ(data(api().get("/api/acquisition/leads?search=%E7%8E%8B", customer_))["total"],
            1);  // 王
  EXPECT_EQ(data(api().get("/api/acquisition/leads?search=1381234", customer_))["total"], 1);
  EXPECT_EQ(data(api().get("/api/acquisition/leads?status=converted", customer_))["total"], 2);

  auto board = data(api().get("/api/acquisition/dashboard?period=month", customer_));
  EXPECT_EQ(board["totalLeads"], 10);
  EXPECT_EQ(board["convertedLeads"], 2);
  EXPECT_EQ(board["conversionRate"], 20.0);
  EXPECT_EQ(board["trend"].size(), 30u);
  EXPECT_EQ(data(api().get("/api/acquisition/dashboard", customer_))["trend"].size(), 7u);

  std::string id = all["leads"][0]["id"].dump();
  auto edited = api().put("/api/acquisition/leads/" + id,
                          {{"name", "王小雨"},
                           {"phone", "13812345601"},
                           {"email", "wang@example.com"},
                           {"status", "converted"},
                           {"notes", "已签约"}},
                          customer_);
  EXPECT_EQ(edited.body["message"], "潜客更新成功");
  EXPECT_EQ(edited.body["data"]["status"], "converted");
  auto followed = api().post("/api/acquisition/leads/" + id + "/followups",
                             {{"content", "电话回访"}, {"nextDate", "2026-12-30"}}, customer_);
  EXPECT_EQ(followed.status, 201);
  auto detail = data(api().get("/api/acquisition/leads/" + id, customer_));
  EXPECT_EQ(detail["followups"][0]["content"], "电话回访");
  EXPECT_EQ(data(api().get("/api/acquisition/dashboard", customer_))["convertedLeads"], 3);
  auto summary = data(api().get("/api/dashboard-stats/customer-summary", customer_));
  EXPECT_EQ(summary["kpi"]["leads"]["total"], 10);
  EXPECT_EQ(summary["kpi"]["leads"]["converted"], 3);

  EXPECT_EQ(api().del("/api/acquisition/leads/" + id, customer_).body["message"], "潜客已删除");
  EXPECT_EQ(data(api().get("/api/acquisition/leads", customer_))["total"], 9);
}

TEST_F(LeadsTest, AcquisitionTasksStartPauseAndKeepTheirLeadsWhenDeleted) {
  start_with();
  auto created = api().post("/api/acquisition/tasks",
                            {{"title", "抖音美妆类KOL获客"}, {"channel", "douyin"}}, customer_);
  EXPECT_EQ(created.status, 201);
  EXPECT_EQ(created.body["data"]["targetCount"], 100);
  EXPECT_EQ(created.body["data"]["status"], "pending");
  std::string id = created.body["data"]["id"].dump();
  EXPECT_EQ(api()
                .put("/api/acquisition/tasks/" + id + "/start", json::object(), customer_)
                .body["data"]["status"],
            "running");
  EXPECT_EQ(api()
                .put("/api/acquisition/tasks/" + id + "/pause", json::object(), customer_)
                .body["data"]["status"],
            "paused");
  auto zero =
      data(api().post("/api/acquisition/tasks",
                      {{"title", "空目标"}, {"channel", "wechat"}, {"targetCount", 0}}, customer_));
  expect_error(api().put("/api/acquisition/tasks/" + zero["id"].dump() + "/start", json::object(),
                         customer_),
               400, "任务已达到目标数量");

  auto tasks = data(api().get("/api/acquisition/tasks?page=1&pageSize=10", customer_));
  EXPECT_EQ(tasks["total"], 5);
  std::string running;
  for (const auto& t : tasks["tasks"]) {
    if (t["status"] == "running") running = t["id"].dump();
  }
  ASSERT_FALSE(running.empty());
  EXPECT_EQ(api().del("/api/acquisition/tasks/" + running, customer_).body["message"],
            "任务已删除");
  EXPECT_EQ(data(api().get("/api/acquisition/leads", customer_))["total"], 10);
}

}  // namespace
}  // namespace lumora::test
