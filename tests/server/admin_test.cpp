// The administrator back office against the real server: who may call it, figures that follow
// the data, agents and their customers, earnings from the ledger, announcements reaching
// exactly their targets, and the operation log.
#include <algorithm>
#include <ctime>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

constexpr std::int64_t kSecondCustomerId = 4;  // 13800000004, the demo agent's customer
constexpr std::int64_t kDemoAgentId = 2;

// "YYYY-MM-DD" of the local day `days_back` days before today.
std::string local_day(int days_back) {
  // Whole days are subtracted as 86400 seconds before the conversion to local time. A negative
  // argument looks ahead: local_day(-1) is tomorrow, which the earnings test uses as a start date
  // with no rows.
  std::time_t t = std::time(nullptr) - static_cast<std::time_t>(days_back) * 86400;
  std::tm parts{};
  localtime_r(&t, &parts);
  // The text takes ten characters and a terminating null, so 16 bytes are enough.
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
  return buffer;
}

// Gives the UTC time `seconds` from now in ISO form with a Z suffix, so iso_in(86400) is this time
// tomorrow. Unlike local_day it uses gmtime_r, because the suffix declares UTC.
std::string iso_in(std::int64_t seconds) {
  std::time_t t = std::time(nullptr) + static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return buffer;
}

// Shared helpers for the tests below. The ones that read or create data use EXPECT, not ASSERT, so
// a wrong status is reported with the raw answer while the test goes on with whatever the body
// holds. GoogleTest builds a new fixture object for each test, so the cached token never passes
// from one test to the next.
class AdminTest : public PlatformTest {
 protected:
  std::string admin() {
    // Signs in on first use and then reuses the token. Signing in also writes a log entry, so
    // calling login each time would add entries to the operation log.
    if (admin_.empty()) admin_ = api().login(kAdminPhone, "admin");
    return admin_;
  }

  Answer patch(const std::string& path, const json& body, const std::string& token) {
    // PATCH goes through the underlying client, so the bearer header, the serialised body and the
    // conversion to Answer are supplied here. Callers can then treat the result like that of get,
    // post or put.
    return to_answer(api().raw().Patch(path, bearer(token), body.dump(), "application/json"));
  }

  // Lets the route table drive the calls by method name. The body is dropped for GET and DELETE,
  // and a name that matches none of the four tests is sent as a DELETE, so a new method needs its
  // own branch.
  Answer send(const std::string& method, const std::string& path, const json& body,
              const std::string& token) {
    if (method == "GET") return api().get(path, token);
    if (method == "POST") return api().post(path, body, token);
    if (method == "PUT") return api().put(path, body, token);
    if (method == "PATCH") return patch(path, body, token);
    return api().del(path, token);
  }

  // Taken before and after a change so that tests compare differences and need not know how many
  // rows the demo data holds.
  json figures() {
    Answer a = api().get("/api/admin/dashboard", admin());
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  }

  // Creates an agent as the administrator and answers its record.
  json create_agent(json body) {
    Answer a = api().post("/api/admin/agents", body, admin());
    EXPECT_EQ(a.status, 201) << a.raw;
    return a.body["data"];
  }

  // The returned record carries the new id, which later calls put into paths. Without an agentId
  // in the body the customer belongs to no agent.
  json open_customer(const json& body) {
    Answer a = api().post("/api/admin/customers", body, admin());
    EXPECT_EQ(a.status, 201) << a.raw;
    return a.body["data"];
  }

  // Returns the whole body, not just `data` as the other helpers do, because the pagination is
  // also checked beside `data` at the top level.
  json earnings(const std::string& query) {
    Answer a = api().get("/api/admin/earnings?" + query, admin());
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body;
  }

  // The payload: `data` (the entries) and `total`.
  json logs(const std::string& query) {
    Answer a = api().get("/api/admin/logs?" + query, admin());
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  }

 private:
  // Empty means that this test has not signed in as administrator yet.
  std::string admin_;
};

// One row of the access table: the call to make and the status an administrator gets for it.
// Refusals need no field, since they are the same for every row.
struct Route {
  std::string method;
  std::string path;
  json body;
  int admin_status;
};

// Rows run from top to bottom and name seeded records by id: customer 4, agent 2, announcements 1
// and 5. The two phones being opened must be unused, because the administrator's pass really
// creates those accounts. A null body marks calls that send none, and json::array keeps the
// one-element feature list an array.
const std::vector<Route> kRoutes = {
    {"GET", "/api/admin/dashboard", nullptr, 200},
    {"GET", "/api/admin/customers?pageSize=50", nullptr, 200},
    {"POST", "/api/admin/customers", {{"name", "表内客户"}, {"phone", "13900000201"}}, 201},
    {"GET", "/api/admin/customers/4", nullptr, 200},
    {"PATCH", "/api/admin/customers/4/status", {{"status", "active"}}, 200},
    {"POST", "/api/admin/customers/4/reset-password", json::object(), 200},
    {"GET", "/api/admin/customers/4/features", nullptr, 200},
    {"PUT",
     "/api/admin/customers/4/features",
     {{"features", json::array({{{"code", "factory"}, {"enabled", true}}})}},
     200},
    {"GET", "/api/admin/features", nullptr, 200},
    {"GET", "/api/admin/agents?pageSize=100", nullptr, 200},
    {"POST",
     "/api/admin/agents",
     {{"name", "表内代理"},
      {"phone", "13900000202"},
      {"level", "personal"},
      {"commissionRate", 0.3}},
     201},
    {"GET", "/api/admin/agents/2", nullptr, 200},
    {"PATCH", "/api/admin/agents/2/status", {{"status", "active"}}, 200},
    {"GET", "/api/admin/earnings?page=1&pageSize=20", nullptr, 200},
    {"GET", "/api/admin/announcements/list?page=1&pageSize=10", nullptr, 200},
    {"POST",
     "/api/admin/announcements/create",
     {{"title", "表内公告"}, {"content", "内容"}, {"type", "info"}, {"target", "all"}},
     201},
    {"PUT", "/api/admin/announcements/1", {{"status", "published"}}, 200},
    {"DELETE", "/api/admin/announcements/5", nullptr, 200},
    {"GET", "/api/admin/logs?page=1&pageSize=20", nullptr, 200},
    {"GET", "/api/admin/logs/stats?days=7", nullptr, 200},
};

// Goes through the table twice: first with callers who must be refused, then as administrator. The
// order matters because the second pass changes data, while the check between them needs it
// untouched.
TEST_F(AdminTest, EveryRouteIsForAdministratorsOnly) {
  std::string agent = api().login(kAgentPhone, "agent");
  std::string customer = api().login(kCustomerPhone, "user");
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(r.method + " " + r.path);
    // A missing sign-in and a wrong role are told apart: no token gives 401, while a valid agent
    // or customer token gives 403.
    expect_error(send(r.method, r.path, r.body, ""), 401, "未登录");
    expect_error(send(r.method, r.path, r.body, agent), 403, "没有权限访问");
    expect_error(send(r.method, r.path, r.body, customer), 403, "没有权限访问");
  }
  // The refused calls changed nothing: the accounts they named do not exist yet.
  Answer none = api().get("/api/admin/customers?keyword=13900000201", admin());
  // By now the create call has been refused three times. A total of 0 shows that access is checked
  // before anything is written, not only before the answer is sent.
  EXPECT_EQ(none.body["data"]["total"], 0) << none.raw;
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(r.method + " " + r.path);
    Answer a = send(r.method, r.path, r.body, admin());
    // Creating rows expect 201 and the others 200, so the status comes from the table.
    EXPECT_EQ(a.status, r.admin_status) << a.raw;
    EXPECT_EQ(a.body["success"], true) << a.raw;
  }
}

// Adds one agent, four customers, one ticket and one disabled provider, then expects each counter
// to move by exactly that much. Comparing with the earlier figures keeps the test independent of
// the demo totals.
TEST_F(AdminTest, DashboardFiguresFollowTheData) {
  json before = figures();
  for (const char* key :
       {"totalAgents", "activeAgents", "newAgentsThisMonth", "newAgentsLastMonth", "totalCustomers",
        "activeCustomers", "disabledCustomers", "newCustomersThisMonth", "newCustomersLastMonth",
        "pendingTickets", "totalMaterials", "totalPublished", "totalApiProviders",
        "enabledApiProviders"}) {
    // Checks presence and type up front, so that the arithmetic further down works on integers.
    // The list also covers counters that are not compared later, such as totalMaterials.
    EXPECT_TRUE(before[key].is_number_integer()) << key << " " << before.dump();
  }

  // The region has three parts split by slashes, and the distribution check expects only the
  // first. The rate of 0.25 on three opening fees of 100 gives the commission checked in the
  // ranking.
  json agent = create_agent({{"name", "宁夏银川代理"},
                             {"phone", "13900000301"},
                             {"level", "district"},
                             {"region", "宁夏回族自治区 / 银川市 / 兴庆区"},
                             {"commissionRate", 0.25}});
  for (const char* phone : {"13900000302", "13900000303", "13900000304"}) {
    open_customer({{"name", std::string("客户") + phone},
                   {"phone", phone},
                   {"agentId", agent["id"]},
                   {"openingFee", 100}});
  }
  // A fourth customer without an agent, disabled right after opening. It separates the counters:
  // total and new rise by 4, active by 3 and disabled by 1, and the agent's own count stays at 3.
  json direct = open_customer({{"name", "直属新客户"}, {"phone", "13900000305"}});
  ASSERT_EQ(
      patch("/api/admin/customers/" + std::to_string(direct["id"].get<std::int64_t>()) + "/status",
            {{"status", "disabled"}}, admin())
          .status,
      200);
  std::string customer = api().login(kCustomerPhone, "user");
  ASSERT_EQ(
      api()
          .post("/api/tickets",
                {{"title", "后台统计"}, {"content", "一张新工单"}, {"category", "other"}}, customer)
          .status,
      201);
  // A disabled provider counts among the providers, not among the enabled ones.
  Answer provider = api().post("/api/admin/api-providers/providers",
                               {{"name", "后台统计服务商"},
                                {"type", "openai"},
                                {"baseUrl", "https://api.example.com/v1"},
                                {"enabled", false}},
                               admin());
  // Accepts any 2xx status, since integer division turns both 200 and 201 into 2.
  ASSERT_EQ(provider.status / 100, 2) << provider.raw;

  json after = figures();
  EXPECT_EQ(after["totalApiProviders"], before["totalApiProviders"].get<int>() + 1);
  EXPECT_EQ(after["enabledApiProviders"], before["enabledApiProviders"]);
  EXPECT_EQ(after["totalAgents"], before["totalAgents"].get<int>() + 1);
  EXPECT_EQ(after["activeAgents"], before["activeAgents"].get<int>() + 1);
  EXPECT_EQ(after["newAgentsThisMonth"], before["newAgentsThisMonth"].get<int>() + 1);
  // The new agent belongs to this month alone, so last month's figure must stay as it was.
  EXPECT_EQ(after["newAgentsLastMonth"], before["newAgentsLastMonth"]);
  EXPECT_EQ(after["totalCustomers"], before["totalCustomers"].get<int>() + 4);
  EXPECT_EQ(after["activeCustomers"], before["activeCustomers"].get<int>() + 3);
  EXPECT_EQ(after["disabledCustomers"], before["disabledCustomers"].get<int>() + 1);
  // The disabled customer still counts as new this month, hence 4 here against 3 for the active
  // ones.
  EXPECT_EQ(after["newCustomersThisMonth"], before["newCustomersThisMonth"].get<int>() + 4);
  EXPECT_EQ(after["pendingTickets"], before["pendingTickets"].get<int>() + 1);

  // The ranking holds the new agent with its three customers and the commission on their fees,
  // most customers first.
  const json& top = after["topAgents"];
  ASSERT_FALSE(top.empty()) << after.dump();
  EXPECT_LE(top.size(), 5u);
  bool ranked = false;
  // Compares each entry with the one before it, which is enough to prove the whole list is in
  // descending order. Equal counts are allowed.
  for (std::size_t i = 0; i < top.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(top[i - 1]["totalCustomers"], top[i]["totalCustomers"]) << top.dump();
    }
    if (top[i]["id"] != agent["id"]) continue;
    // Without this flag the loop would pass silently if the new agent were not in the list.
    ranked = true;
    EXPECT_EQ(top[i]["name"], "宁夏银川代理");
    EXPECT_EQ(top[i]["totalCustomers"], 3);
    // Three fees of 100 at a rate of 0.25: 300 × 0.25 = 75.
    EXPECT_DOUBLE_EQ(top[i]["totalCommission"].get<double>(), 75.0);
  }
  EXPECT_TRUE(ranked) << top.dump();

  // The province is the first part of the region.
  bool found = false;
  for (const json& r : after["agentRegionDistribution"]) {
    // No name may contain a slash, so a full region path that was not cut down to its province is
    // caught for other agents as well.
    EXPECT_EQ(r["name"].get<std::string>().find('/'), std::string::npos) << r.dump();
    if (r["name"] == "宁夏回族自治区") {
      found = true;
      // Expects the new agent to be the only one in this province, so seeding another there would
      // change the number.
      EXPECT_EQ(r["value"], 1);
    }
  }
  EXPECT_TRUE(found) << after["agentRegionDistribution"].dump();
}

// Follows one opening through each place it should show: the agent's own list, the ledger, the
// agent's detail page and the filtered agent list. Both accounts sign in for real, which proves
// that their passwords work.
TEST_F(AdminTest, CustomerOpenedForAnAgentReachesItsListAndTheLedger) {
  // The rate is sent as the text "0.2" and the customer's fee below as "500", while this fee is a
  // number. Both forms must be accepted, and the rate comes back as a number.
  json agent = create_agent({{"name", "杭州西湖代理"},
                             {"phone", "13900000401"},
                             {"password", "agentpass1"},
                             {"level", "city"},
                             {"region", "浙江省 / 杭州市"},
                             {"commissionRate", "0.2"},
                             {"openingFee", 1000}});
  EXPECT_EQ(agent["level"], "city");
  EXPECT_EQ(agent["region"], "浙江省 / 杭州市");
  EXPECT_DOUBLE_EQ(agent["commissionRate"].get<double>(), 0.2);
  EXPECT_EQ(agent["status"], "active");
  std::int64_t agent_id = agent["id"];

  json customer = open_customer({{"name", "西湖客户"},
                                 {"phone", "13900000402"},
                                 {"agentId", agent_id},
                                 {"openingFee", "500"}});
  EXPECT_EQ(customer["agentId"], agent_id);
  EXPECT_EQ(customer["agentName"], "杭州西湖代理");
  // No features were sent, so this one is switched on by default for a new customer.
  EXPECT_EQ(customer["features"]["factory"], true);

  // The agent signs in with the password it was given and sees its new customer.
  std::string agent_token = api().login("13900000401", "agent", "agentpass1");
  Answer mine = api().get("/api/agent/customers", agent_token);
  ASSERT_EQ(mine.status, 200) << mine.raw;
  ASSERT_EQ(mine.body["data"]["total"], 1) << mine.raw;
  EXPECT_EQ(mine.body["data"]["list"][0]["phone"], "13900000402");
  // The customer signs in with the initial password.
  Answer initial = api().get("/api/auth/initial-password", admin());
  // No password was given when the customer was opened, so the platform's initial one applies. It
  // is read from the server rather than written here, and the login call is the check itself.
  api().login("13900000402", "user", initial.body["data"]["initialPassword"].get<std::string>());

  // The ledger holds the agent's fee, the customer's fee and the agent's share of it.
  json page = earnings("agentId=" + std::to_string(agent_id));
  // A multiset ignores the order of the records but still notices a duplicate or an extra one.
  // std::to_string prints six decimals, hence "100.000000". The share is 500 × 0.2 = 100, and the
  // agent's own fee of 1000 earns no share.
  std::multiset<std::string> types;
  for (const json& r : page["data"]["records"]) {
    types.insert(r["type"].get<std::string>() + " " + std::to_string(r["amount"].get<double>()));
  }
  EXPECT_EQ(types, (std::multiset<std::string>{"agent_open 1000.000000", "customer_open 500.000000",
                                               "agent_settlement 100.000000"}))
      << page.dump();

  // The detail lists the customer and the earned commission.
  Answer detail = api().get("/api/admin/agents/" + std::to_string(agent_id), admin());
  ASSERT_EQ(detail.status, 200) << detail.raw;
  EXPECT_EQ(detail.body["data"]["totalCustomers"], 1);
  // The same 100 as the settlement row in the ledger, so the two views have to agree.
  EXPECT_DOUBLE_EQ(detail.body["data"]["totalCommission"].get<double>(), 100.0);
  ASSERT_EQ(detail.body["data"]["customers"].size(), 1u) << detail.raw;
  EXPECT_EQ(detail.body["data"]["customers"][0]["name"], "西湖客户");

  // Listing and filters: keyword, level, status; the page holds at most 100.
  Answer list = api().get("/api/admin/agents?keyword=西湖&level=city&status=active", admin());
  ASSERT_EQ(list.status, 200) << list.raw;
  ASSERT_TRUE(list.body["data"].is_array()) << list.raw;
  ASSERT_EQ(list.body["data"].size(), 1u) << list.raw;
  EXPECT_EQ(list.body["data"][0]["totalCustomers"], 1);
  EXPECT_EQ(list.body["pagination"]["total"], 1);
  // Same keyword, different level: the city agent must drop out, so the filters narrow each other
  // rather than add up.
  EXPECT_EQ(api().get("/api/admin/agents?keyword=西湖&level=province", admin()).body["data"].size(),
            0u);
  // A page size of 500 is cut to the limit instead of being refused: 100 for agents and 50 for
  // customers. The two lists also report it in different places, under `pagination` and under
  // `data`.
  EXPECT_EQ(api().get("/api/admin/agents?pageSize=500", admin()).body["pagination"]["pageSize"],
            100);
  EXPECT_EQ(api().get("/api/admin/customers?pageSize=500", admin()).body["data"]["pageSize"], 50);
}

// Freezing has to end the agent's open session and block new sign-ins without touching its
// customers. Both tokens are therefore obtained before the freeze and tried again after it.
TEST_F(AdminTest, FrozenAgentCannotSignInWhileItsCustomersKeepWorking) {
  // A rate of 0 is the lowest allowed value and must not be taken for a missing one. The region is
  // sent on purpose to show that it is dropped at this level.
  json agent = create_agent({{"name", "冻结测试代理"},
                             {"phone", "13900000501"},
                             {"password", "agentpass2"},
                             {"level", "national"},
                             {"region", "应被忽略"},
                             {"commissionRate", 0}});
  EXPECT_EQ(agent["region"], "");  // national agents cover no region
  std::int64_t id = agent["id"];
  open_customer({{"name", "冻结代理的客户"}, {"phone", "13900000502"}, {"agentId", id}});
  Answer initial = api().get("/api/auth/initial-password", admin());
  std::string password = initial.body["data"]["initialPassword"];
  std::string agent_token = api().login("13900000501", "agent", "agentpass2");
  std::string customer_token = api().login("13900000502", "user", password);

  std::string status_path = "/api/admin/agents/" + std::to_string(id) + "/status";
  Answer frozen = patch(status_path, {{"status", "frozen"}}, admin());
  ASSERT_EQ(frozen.status, 200) << frozen.raw;
  EXPECT_EQ(frozen.body["data"]["status"], "frozen");
  EXPECT_EQ(frozen.body["message"], "已冻结");

  // The token was valid a moment ago, so the freeze takes effect at once and does not wait for the
  // token to run out.
  expect_error(api().get("/api/agent/customers", agent_token), 401);
  expect_error(
      api().post("/api/auth/login",
                 {{"phone", "13900000501"}, {"password", "agentpass2"}, {"loginType", "agent"}}),
      403, "账号已被冻结，请联系管理员");
  // Checks the customer's existing session here and a fresh sign-in on the next line.
  EXPECT_EQ(api().get("/api/auth/me", customer_token).status, 200);
  api().login("13900000502", "user", password);

  // Unfreezing restores access with the old password, so the freeze did not alter the credentials.
  ASSERT_EQ(patch(status_path, {{"status", "active"}}, admin()).status, 200);
  api().login("13900000501", "agent", "agentpass2");

  // "disabled" is a state for customers. Agents use "frozen" instead, and the customer word is
  // refused here.
  expect_error(patch(status_path, {{"status", "disabled"}}, admin()), 400,
               "状态须为 active 或 frozen");
  // Account 3 is not an agent, and account 2 below is not a customer. Each route finds accounts of
  // its own kind only, so an id of the other kind answers 404 rather than changing the wrong
  // account.
  expect_error(patch("/api/admin/agents/3/status", {{"status", "frozen"}}, admin()), 404,
               "代理商不存在");
  expect_error(patch("/api/admin/customers/2/status", {{"status", "disabled"}}, admin()), 404,
               "客户不存在");
}

// Starts from a body that is valid as a whole and spoils one key at a time, so each refusal can
// only come from that key.
TEST_F(AdminTest, BadAgentsAreRefusedWithTheirReason) {
  const json good = {{"name", "合规代理"},    {"phone", "13900000601"},
                     {"level", "district"},   {"region", "广东省 / 深圳市 / 南山区"},
                     {"commissionRate", 0.3}, {"openingFee", 0}};
  struct Case {
    const char* key;
    json value;
    int status;
    const char* text;
  };
  // The rate appears four times: above 1, below 0, text that is no number, and null. The first
  // three share the range message, while null counts as not entered. The name of two spaces shows
  // that blank text is treated as empty.
  const std::vector<Case> cases = {
      {"phone", kAgentPhone, 409, "该手机号已开通账号"},
      {"phone", "12345", 400, "手机号格式不正确"},
      {"name", "  ", 400, "请输入代理商名称"},
      {"password", "12345", 400, "密码至少 6 位"},
      {"level", "galaxy", 400, "代理级别无效"},
      {"region", "", 400, "请选择代理区域"},
      {"commissionRate", 1.5, 400, "分成比例须在 0 到 1 之间"},
      {"commissionRate", -0.1, 400, "分成比例须在 0 到 1 之间"},
      {"commissionRate", "三成", 400, "分成比例须在 0 到 1 之间"},
      {"commissionRate", nullptr, 400, "请输入分成比例"},
      {"openingFee", -1, 400, "开通费用不能为负数"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    // A fresh copy for each case keeps an earlier bad value from leaking into the next. Assigning
    // by key replaces the value or, for `password`, which the good body lacks, adds it.
    json body = good;
    body[c.key] = c.value;
    expect_error(api().post("/api/admin/agents", body, admin()), c.status, c.text);
  }
  // None of them left an account behind; the good body still opens one.
  EXPECT_EQ(api().get("/api/admin/agents?keyword=合规代理", admin()).body["data"].size(), 0u);
  // Also proves that the base body was valid all along and that the refused attempts did not use
  // up its phone number.
  create_agent(good);

  // This phone belongs to the administrator, so a number must be unique across all roles, not just
  // among customers.
  expect_error(
      api().post("/api/admin/customers", {{"name", "客户"}, {"phone", "13800000001"}}, admin()),
      409, "该手机号已开通账号");
  // The agent is named in the body, so an id that is no agent makes the request invalid: 400, not
  // the 404 given for an id in the path.
  expect_error(api().post("/api/admin/customers",
                          {{"name", "客户"}, {"phone", "13900000602"}, {"agentId", 3}}, admin()),
               400, "代理商不存在");
  expect_error(api().post("/api/admin/customers", {{"phone", "13900000603"}}, admin()), 400,
               "请输入姓名");
}

// The ledger ends up with seven rows: the agent's fee of 300, customer fees of 1000 and 2000, a
// plan fee of 500, and 10% shares of 100, 200 and 50. That is 300 + 3000 + 500 + 350 = 4150. No
// share is taken on the agent's own fee.
TEST_F(AdminTest, EarningsFilterByAgentDayAndType) {
  json agent = create_agent({{"name", "收益代理"},
                             {"phone", "13900000701"},
                             {"level", "personal"},
                             {"commissionRate", 0.1},
                             {"openingFee", 300}});
  std::string agent_id = std::to_string(agent["id"].get<std::int64_t>());
  json first = open_customer({{"name", "收益客户一"},
                              {"phone", "13900000702"},
                              {"agentId", agent["id"]},
                              {"openingFee", 1000}});
  open_customer({{"name", "收益客户二"},
                 {"phone", "13900000703"},
                 {"agentId", agent["id"]},
                 {"openingFee", 2000}});
  // Sets the plan through the agent's route with the administrator's token. Its fee of 500 becomes
  // the customer_fee row and earns a share of 50.
  Answer plan = api().put(
      "/api/agent/customers/" + std::to_string(first["id"].get<std::int64_t>()) + "/subscription",
      {{"plan", "月度会员"}, {"expireMonths", 1}, {"fee", 500}}, admin());
  ASSERT_EQ(plan.status, 200) << plan.raw;

  struct Case {
    std::string query;
    int total;
    double amount;
  };
  const std::string mine = "agentId=" + agent_id;
  // The types split the whole: 1 + 2 + 1 + 3 rows make 7. Today as both start and end still finds
  // all of them, so the end day is included in full. A range ending yesterday or starting tomorrow
  // finds none.
  const std::vector<Case> cases = {
      {mine, 7, 4150},
      {mine + "&type=agent_open", 1, 300},
      {mine + "&type=customer_open", 2, 3000},
      {mine + "&type=customer_fee", 1, 500},
      {mine + "&type=agent_settlement", 3, 350},
      {mine + "&startDate=" + local_day(0) + "&endDate=" + local_day(0), 7, 4150},
      {mine + "&startDate=2020-01-01&endDate=" + local_day(1), 0, 0},
      {mine + "&startDate=" + local_day(-1), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    json page = earnings(c.query);
    // The total is given twice, inside `data` and beside it, and both places must follow the
    // filter.
    EXPECT_EQ(page["data"]["pagination"]["total"], c.total) << page.dump();
    EXPECT_EQ(page["pagination"]["total"], c.total);
    // No page size is sent, so the default page has to be large enough for seven records.
    EXPECT_EQ(page["data"]["records"].size(), static_cast<std::size_t>(c.total));
    EXPECT_DOUBLE_EQ(page["data"]["totalAmount"].get<double>(), c.amount);
    for (const json& r : page["data"]["records"]) EXPECT_EQ(r["agentName"], "收益代理");
  }

  // A customer's row names the customer; the agent's own fee names none.
  json customer_fee = earnings(mine + "&type=customer_fee")["data"]["records"][0];
  // The plan was set for the first customer, so that name and phone must be on the row.
  EXPECT_EQ(customer_fee["userName"], "收益客户一");
  EXPECT_EQ(customer_fee["userPhone"], "13900000702");
  EXPECT_TRUE(earnings(mine + "&type=agent_open")["data"]["records"][0]["userName"].is_null());

  // Paging keeps the total.
  json paged = earnings(mine + "&page=2&pageSize=5");
  // Seven rows in pages of five leave two for the second page, while the total still counts all
  // seven.
  EXPECT_EQ(paged["data"]["records"].size(), 2u);
  EXPECT_EQ(paged["data"]["pagination"]["total"], 7);

  // The summary ranks every agent by earned commission.
  bool found = false;
  // Read from the second page on purpose: the summary covers the agent's whole ledger, not just
  // the two records on this page.
  for (const json& s : paged["data"]["summary"]) {
    if (s["agentName"] != "收益代理") continue;
    found = true;
    EXPECT_EQ(s["customerCount"], 2);
    // Revenue here means the agent's commission, 100 + 200 + 50, not the 3500 its customers paid.
    EXPECT_DOUBLE_EQ(s["totalRevenue"].get<double>(), 350.0);
    EXPECT_DOUBLE_EQ(s["commissionRate"].get<double>(), 0.1);
  }
  EXPECT_TRUE(found) << paged["data"]["summary"].dump();

  // Both dates have the right shape but do not exist: month 13 here, and 30 February below. The
  // server has to check the calendar and not just the pattern.
  expect_error(api().get("/api/admin/earnings?startDate=2026-13-01", admin()), 400,
               "开始日期（startDate）格式应为 YYYY-MM-DD");
  expect_error(api().get("/api/admin/earnings?endDate=2026-02-30", admin()), 400,
               "结束日期（endDate）格式应为 YYYY-MM-DD");
  expect_error(api().get("/api/admin/earnings?type=refund", admin()), 400, "收益类型无效");
}

// Creates one announcement for each combination of target and state that matters, then reads the
// public lists in each role and compares who sees what. Later steps change some of them, so the
// full comparison comes first.
TEST_F(AdminTest, AnnouncementsReachExactlyTheTargetsTheyName) {
  struct Made {
    std::string title;
    json body;
    std::set<std::string> readers;  // roles that see it
  };
  // Administrators see published items for either audience. The last three have no readers at all,
  // not even the administrator: a draft, one whose publishing time is a day ahead, and an archived
  // one.
  const std::vector<Made> made = {
      {"仅代理商公告", {{"target", "agent"}, {"status", "published"}}, {"agent", "admin"}},
      {"仅客户公告", {{"target", "user"}, {"status", "published"}}, {"customer", "admin"}},
      {"全员公告", {{"target", "all"}, {"status", "published"}}, {"agent", "customer", "admin"}},
      {"草稿公告", {{"target", "all"}, {"status", "draft"}}, {}},
      {"定时公告",
       {{"target", "agent"}, {"status", "published"}, {"publishedAt", iso_in(86400)}},
       {}},
      {"归档公告", {{"target", "all"}, {"status", "archived"}}, {}},
  };
  // Keeps the ids by title, because later steps withdraw, publish and delete particular items.
  // Titles must therefore stay unique in the table.
  std::map<std::string, std::int64_t> ids;
  for (const Made& m : made) {
    json body = m.body;
    body["title"] = m.title;
    body["content"] = m.title + "的内容";
    body["type"] = "warning";
    Answer a = api().post("/api/admin/announcements/create", body, admin());
    ASSERT_EQ(a.status, 201) << a.raw;
    ids[m.title] = a.body["data"]["id"];
  }
  // The keys must be spelled like the names in `readers`, since the comparison looks a role up by
  // its text.
  const std::map<std::string, std::string> tokens = {
      {"agent", api().login(kAgentPhone, "agent")},
      {"customer", api().login(kCustomerPhone, "user")},
      {"admin", admin()},
  };
  // Collects only the titles, because the lists also hold seeded announcements that this test does
  // not describe. An unexpected status is reported without ending the test.
  auto seen_by = [&](const std::string& path, const std::string& token) {
    Answer a = api().get(path, token);
    EXPECT_EQ(a.status, 200) << a.raw;
    std::set<std::string> titles;
    for (const json& item : a.body["data"]) titles.insert(item["title"].get<std::string>());
    return titles;
  };
  for (const auto& [role, token] : tokens) {
    // The ticker and bells ask for every audience; the agent bell asks for its own.
    for (const std::string& path : {std::string("/api/announcements?audience=all&limit=100"),
                                    std::string("/api/version/announcements/latest")}) {
      std::set<std::string> titles = seen_by(path, token);
      for (const Made& m : made) {
        SCOPED_TRACE(role + " " + path + " " + m.title);
        // In a set count is 0 or 1, so equality means seen exactly when expected. It fails both
        // for a missing announcement and for one shown to the wrong role.
        EXPECT_EQ(titles.count(m.title), m.readers.count(role));
      }
    }
  }
  std::set<std::string> agent_bell =
      seen_by("/api/announcements?audience=agent&limit=100", tokens.at("agent"));
  EXPECT_EQ(agent_bell.count("仅代理商公告"), 1u);
  EXPECT_EQ(agent_bell.count("仅客户公告"), 0u);

  // Withdrawing takes it from the agents; publishing the draft reaches everyone.
  std::string agent_only = "/api/admin/announcements/" + std::to_string(ids["仅代理商公告"]);
  // Sends the status alone. Going back to draft clears the publishing time, but the title has to
  // survive.
  Answer withdrawn = api().put(agent_only, {{"status", "draft"}}, admin());
  ASSERT_EQ(withdrawn.status, 200) << withdrawn.raw;
  EXPECT_TRUE(withdrawn.body["data"]["publishedAt"].is_null()) << withdrawn.raw;
  EXPECT_EQ(withdrawn.body["data"]["title"], "仅代理商公告");  // a status change keeps the rest
  EXPECT_EQ(seen_by("/api/announcements?audience=all&limit=100", tokens.at("agent"))
                .count("仅代理商公告"),
            0u);
  Answer published = api().put("/api/admin/announcements/" + std::to_string(ids["草稿公告"]),
                               {{"status", "published"}}, admin());
  ASSERT_EQ(published.status, 200) << published.raw;
  // No time was sent with the status, so the server fills it in itself when a draft is published.
  EXPECT_TRUE(published.body["data"]["publishedAt"].is_string());
  EXPECT_EQ(
      seen_by("/api/announcements?audience=all&limit=100", tokens.at("customer")).count("草稿公告"),
      1u);

  // Management list: status filter and paging.
  Answer drafts = api().get("/api/admin/announcements/list?status=draft&pageSize=100", admin());
  ASSERT_EQ(drafts.status, 200) << drafts.raw;
  for (const json& a : drafts.body["data"]["list"]) EXPECT_EQ(a["status"], "draft");
  // Holds as long as the drafts fit on one page of 100.
  EXPECT_EQ(drafts.body["data"]["total"], drafts.body["data"]["list"].size());
  Answer one = api().get("/api/admin/announcements/list?page=1&pageSize=1", admin());
  EXPECT_EQ(one.body["data"]["list"].size(), 1u);
  // The management list also counts drafts, scheduled and archived items, so at least the six made
  // here are there whatever the demo data holds.
  EXPECT_GE(one.body["data"]["total"].get<int>(), 6);

  // Deleting removes it everywhere; refusals name their reason.
  std::string all_path = "/api/admin/announcements/" + std::to_string(ids["全员公告"]);
  ASSERT_EQ(api().del(all_path, admin()).status, 200);
  EXPECT_EQ(
      seen_by("/api/announcements?audience=all&limit=100", tokens.at("customer")).count("全员公告"),
      0u);
  // Deleting the same item again answers 404, so a repeat is not reported as a success.
  expect_error(api().del(all_path, admin()), 404, "公告不存在");
  expect_error(api().post("/api/admin/announcements/create",
                          {{"title", "坏目标"}, {"content", "x"}, {"target", "everyone"}}, admin()),
               400, "公告目标无效");
  expect_error(api().post("/api/admin/announcements/create", {{"title", "无内容"}}, admin()), 400,
               "请输入内容");
  // The announcement still exists, so the refusal is about the time text and not about a missing
  // record.
  expect_error(api().put(agent_only, {{"publishedAt", "明天"}}, admin()), 400,
               "发布时间（publishedAt）应为 ISO 时间");
}

// Performs a known set of actions as administrator and as agent, then looks each of them up by
// day, action and keyword. The number of sign-ins, resets and log-outs matters: several checks
// below expect exactly one entry, so an extra action here would break them.
TEST_F(AdminTest, OperationLogRecordsWhoDidWhatFromWhere) {
  std::string token = admin();  // a sign-in, logged
  // Setting a customer to "disabled" is logged as 冻结, the action searched for below.
  Answer frozen = patch("/api/admin/customers/" + std::to_string(kSecondCustomerId) + "/status",
                        {{"status", "disabled"}}, token);
  ASSERT_EQ(frozen.status, 200) << frozen.raw;
  Answer reset =
      api().post("/api/admin/customers/" + std::to_string(kSecondCustomerId) + "/reset-password",
                 json::object(), token);
  ASSERT_EQ(reset.status, 200) << reset.raw;
  // Kept so that the end of the test can search the whole log for it.
  std::string password = reset.body["data"]["newPassword"];
  EXPECT_FALSE(password.empty());
  // The agent's own customer actions are logged under the agent.
  std::string agent = api().login(kAgentPhone, "agent");
  ASSERT_EQ(
      api()
          .post("/api/agent/customers", {{"phone", "13900000801"}, {"name", "代理开户"}}, agent)
          .status,
      201);
  // Produces the single log-out entry. The agent's token is not used after this.
  ASSERT_EQ(api().post("/api/auth/logout", json::object(), agent).status, 200);

  const std::string today = "startDate=" + local_day(0) + "&endDate=" + local_day(0);
  // Here the keyword matches the phone of the person acting. In the freeze search below it is the
  // phone of the customer acted on, so the search covers both sides of an entry.
  json signins = logs(today + "&action=登录&keyword=13800000001");
  // At least one, not exactly one, because the test depends only on its own sign-in being there.
  // The check also protects the access to entry 0.
  ASSERT_GE(signins["total"].get<int>(), 1) << signins.dump();
  const json& signin = signins["data"][0];
  EXPECT_EQ(signin["userName"], "平台管理员");
  // The actor's name is given twice, flat as `userName` and inside `user`, and both must agree.
  EXPECT_EQ(signin["user"]["name"], "平台管理员");
  EXPECT_EQ(signin["user"]["phone"], "13800000001");
  EXPECT_EQ(signin["ip"], "127.0.0.1");
  EXPECT_TRUE(signin["createdAt"].is_string());
  for (const json& e : signins["data"]) EXPECT_EQ(e["action"], "登录");

  json freezes = logs(today + "&action=冻结&keyword=13800000004");
  ASSERT_EQ(freezes["total"], 1) << freezes.dump();
  EXPECT_EQ(freezes["data"][0]["userName"], "平台管理员");
  // The target is descriptive text, so the phone is looked for inside it rather than compared with
  // the whole.
  EXPECT_NE(freezes["data"][0]["target"].get<std::string>().find("13800000004"), std::string::npos);

  struct Case {
    std::string query;
    std::string action;  // the one action expected, with its actor
    std::string actor;
  };
  // Each query must match one entry and name its actor. The first has no action filter: it finds
  // the opening by the new customer's name and expects the agent, not the administrator, as the
  // one who did it.
  const std::vector<Case> cases = {
      {today + "&keyword=代理开户", "创建", "演示代理商"},
      {today + "&action=登出", "登出", "演示代理商"},
      {today + "&action=重置密码", "重置密码", "平台管理员"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    json found = logs(c.query);
    ASSERT_EQ(found["total"], 1) << found.dump();
    EXPECT_EQ(found["data"][0]["action"], c.action);
    EXPECT_EQ(found["data"][0]["userName"], c.actor);
  }
  // Yesterday's range holds none of today's actions.
  EXPECT_EQ(
      logs("startDate=" + local_day(1) + "&endDate=" + local_day(1) + "&keyword=代理开户")["total"],
      0);

  // No password ever reaches the log.
  json everything = logs("pageSize=1000");
  // Searches the serialised page as one text, so a password would be found in whichever field it
  // ended up. The demo password is checked too, because the sign-ins may have used it.
  EXPECT_EQ(everything.dump().find(password), std::string::npos);
  EXPECT_EQ(everything.dump().find(kDemoPassword), std::string::npos);

  Answer stats = api().get("/api/admin/logs/stats?days=7", token);
  ASSERT_EQ(stats.status, 200) << stats.raw;
  const json& s = stats.body["data"];
  // The statistics must agree with the list read just before them, and today's count with a list
  // read just after. This works only if reading the log adds no entries of its own.
  EXPECT_EQ(s["totalLogs"], everything["total"]);
  EXPECT_EQ(s["todayLogs"], logs(today)["total"]);
  // Seven days including today, oldest first, so today is at index 6 and its count must equal
  // todayLogs.
  ASSERT_EQ(s["daily"].size(), 7u);
  EXPECT_EQ(s["daily"][6]["date"], local_day(0));
  EXPECT_EQ(s["daily"][6]["count"], s["todayLogs"]);
  // Zero lies just below the allowed range of 1 to 90.
  expect_error(api().get("/api/admin/logs/stats?days=0", token), 400, "统计天数须为 1-90");
  expect_error(api().get("/api/admin/logs?startDate=yesterday", token), 400,
               "开始日期（startDate）格式应为 YYYY-MM-DD");
}

// Every customer is reachable page by page, with the total beside each page.
TEST_F(AdminTest, CustomerListPagesToItsEnd) {
  // Collects 120 rows of values for a single INSERT. The comma goes before each row except the
  // first, so none is left at the end.
  std::string values;
  for (int i = 0; i < 120; ++i) {
    // The prefix has seven digits and the padding brings the counter to four, which makes an
    // eleven-digit phone: i = 7 gives 13900010007 and i = 119 gives 13900010119. Each phone is
    // therefore different.
    values += (i ? "," : "") + std::string("('1390001") +
              (i < 10    ? "000"
               : i < 100 ? "00"
                         : "0") +
              std::to_string(i) + "', 'x', '分页客户" + std::to_string(i) +
              "', 'customer', 'active', 0, strftime('%s','now'), strftime('%s','now'))";
  }
  // Writes straight to the table. The 'x' is only a placeholder in the password column, as these
  // customers never sign in, but role and status must be set for them to count as customers.
  database().exec(
      "INSERT INTO users (phone, password_hash, name, role, status,"
      " password_changed_at, created_at, updated_at) VALUES " +
      values);
  Answer first = api().get("/api/admin/customers?page=1&pageSize=50", admin());
  ASSERT_EQ(first.status, 200) << first.raw;
  std::int64_t total = first.body["data"]["total"];
  ASSERT_GE(total, 120);
  // The list and the dashboard have to count the same set of customers.
  EXPECT_EQ(total, figures()["totalCustomers"].get<std::int64_t>());
  std::set<std::int64_t> seen;
  // Rounds up: with 123 customers (123 + 49) / 50 is 3, while exactly 150 also gives 3 and not 4.
  std::int64_t pages = (total + 49) / 50;
  // Goes one page past the end on purpose. That page must answer 200 with an empty list and the
  // same total.
  for (std::int64_t page = 1; page <= pages + 1; ++page) {
    Answer a =
        api().get("/api/admin/customers?page=" + std::to_string(page) + "&pageSize=50", admin());
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["data"]["total"], total);
    // With 123 customers the pages hold 50, 50 and 23, and page 4 holds 0.
    std::size_t expected = page <= pages ? std::min<std::int64_t>(50, total - (page - 1) * 50) : 0;
    ASSERT_EQ(a.body["data"]["list"].size(), expected) << "page " << page;
    for (const json& c : a.body["data"]["list"]) seen.insert(c["id"].get<std::int64_t>());
  }
  // The page sizes add up to the total, so a customer listed twice would mean another was skipped.
  // The set would then be smaller than the total.
  EXPECT_EQ(static_cast<std::int64_t>(seen.size()), total);
  // A search pages the same way over what it matched.
  Answer found = api().get("/api/admin/customers?keyword=分页客户&page=3&pageSize=50", admin());
  EXPECT_EQ(found.body["data"]["total"], 120);
  // The 120 matches fill two pages of 50 and leave 20 for the third.
  EXPECT_EQ(found.body["data"]["list"].size(), 20u);
}

// The administrator's ticket list is the platform's: agents' customers and direct customers.
TEST_F(AdminTest, TicketListHoldsEveryPendingTicketOfThePlatform) {
  // Opened without an agent, in contrast to the customer below. Both file a ticket, and a list
  // limited to agents' customers would miss this one.
  json direct = open_customer({{"name", "直客工单"}, {"phone", "13900000501"}});
  json agent = create_agent({{"name", "工单代理"},
                             {"phone", "13900000502"},
                             {"level", "personal"},
                             {"commissionRate", 0.1}});
  json theirs =
      open_customer({{"name", "代理客户工单"}, {"phone", "13900000503"}, {"agentId", agent["id"]}});
  Answer initial = api().get("/api/auth/initial-password", admin());
  std::string password = initial.body["data"]["initialPassword"];
  for (const std::string phone : {"13900000501", "13900000503"}) {
    // Neither customer was given a password, so the platform's initial one signs both in.
    std::string token = api().login(phone, "user", password);
    Answer filed = api().post(
        "/api/tickets", {{"title", "请处理 " + phone}, {"content", "内容"}, {"category", "other"}},
        token);
    ASSERT_EQ(filed.status, 201) << filed.raw;
  }
  // The expected ids come from the database itself, so seeded tickets are included without being
  // named here. They are text, which is why the numeric ids from the answer are converted before
  // the comparison.
  std::set<std::string> pending_in_db;
  for (const std::string& id :
       database().column("SELECT id FROM tickets WHERE status = 'pending'")) {
    pending_in_db.insert(id);
  }
  Answer list = api().get("/api/tickets?status=pending&page=1&pageSize=100", admin());
  ASSERT_EQ(list.status, 200) << list.raw;
  std::set<std::string> listed;
  std::set<std::string> titles;
  for (const json& t : list.body["data"]["list"]) {
    listed.insert(std::to_string(t["id"].get<std::int64_t>()));
    titles.insert(t["title"].get<std::string>());
  }
  // Comparing whole sets catches both a pending ticket left out and one listed that is not
  // pending. It needs all pending tickets to fit on the one page of 100.
  EXPECT_EQ(listed, pending_in_db);
  EXPECT_TRUE(titles.count("请处理 13900000501"));
  EXPECT_TRUE(titles.count("请处理 13900000503"));
  EXPECT_EQ(list.body["data"]["total"].get<std::size_t>(), pending_in_db.size());
  (void)direct;
  (void)theirs;
}

}  // namespace
}  // namespace lumora::test
