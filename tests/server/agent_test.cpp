// The agent back office against the real server: who may touch which customer, opening,
// freezing and resetting accounts, feature switches enforced on the customer's own routes,
// plans and the ledger behind the settlement figures.
#include <algorithm>
#include <map>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// Each test drives the routes through api(), signs in for a token and then compares the answers
// with the expected status, message or figures. Customers are opened through the real route by
// open(), then changed through customer_path() and read back, sometimes straight from the
// database. The accounts already in the data carry figures of their own, so the money and usage
// tests read a baseline first and check the difference. Some phone numbers are opened again in
// another test, and a taken phone answers 409, so each test needs its own starting data.
const std::string kOtherAgentPhone = "13800000006";

// GoogleTest builds a new fixture object for each test, so the token kept in agent_ lasts for one
// test and is not shared between them.
class AgentTest : public PlatformTest {
 protected:
  // Signs in on the first call and hands back the same token afterwards, so a test can call it
  // inside any request without starting another session.
  std::string agent() {
    if (agent_.empty()) agent_ = api().login(kAgentPhone, "agent");
    return agent_;
  }

  // Opens a customer as the demo agent and answers its id.
  std::int64_t open(const json& body) {
    // The checks here are EXPECT and not ASSERT because a fatal GoogleTest assertion can stand
    // only in a function returning void. After a refused opening the code therefore goes on to
    // read the id, and the JSON conversion throws if there is none. Tests that open the same phone
    // twice would fail here.
    Answer a = api().post("/api/agent/customers", body, agent());
    EXPECT_EQ(a.status, 201) << a.raw;
    return a.body["data"]["id"].get<std::int64_t>();
  }

  // The rest is appended as it stands, so it must bring its own leading slash: id 12 with
  // "/features" gives /api/agent/customers/12/features, and an empty rest addresses the customer
  // itself.
  static std::string customer_path(std::int64_t id, const std::string& rest = "") {
    return "/api/agent/customers/" + std::to_string(id) + rest;
  }

  // Lets the route tables below be walked in a loop. The body is dropped for GET, and a method
  // other than GET or PUT is sent as POST, so a new verb in a table needs its own branch here.
  Answer send(const std::string& method, const std::string& path, const json& body,
              const std::string& token) {
    if (method == "GET") return api().get(path, token);
    if (method == "PUT") return api().put(path, body, token);
    return api().post(path, body, token);
  }

  // Converts JSON integers and fractions alike, so an amount compares the same whether the server
  // writes 597 or 597.0. A null or text value throws instead of counting as zero.
  static double number(const json& value) { return value.get<double>(); }

 private:
  std::string agent_;
};

// One request against a customer, without its id, so that the same table serves whichever customer
// a test has just opened.
struct Route {
  std::string method;
  std::string rest;  // after /api/agent/customers/{id}
  json body;
};

// The administrator test sends these in order to one customer and expects 200 from each. The
// bodies must therefore be acceptable on their own, and the entries after toggle-status run
// against a customer that is by then frozen. In the refusal test the same valid bodies ensure that
// the 403 or 404 comes from who is asking and not from the input.
const std::vector<Route> kCustomerRoutes = {
    {"GET", "", nullptr},
    {"PUT", "", {{"name", "改名"}}},
    {"POST", "/toggle-status", json::object()},
    {"POST", "/reset-password", json::object()},
    {"GET", "/features", nullptr},
    {"PUT", "/features", {{"features", json::array({{{"code", "factory"}, {"enabled", false}}})}}},
    {"PUT", "/subscription", {{"plan", "月度会员"}, {"expireMonths", 1}, {"fee", 10}}},
};

// Routes that name no customer. Another agent gets 200 here, not a refusal, because the server
// narrows the content to the caller; a customer's token is turned away with 403.
const std::vector<std::string> kAgentReadRoutes = {
    "/api/agent/customers",
    "/api/agent/statistics?period=week",
    "/api/agent/usage",
    "/api/dashboard-stats/agent/business-lines",
    "/api/agent/settlement/overview",
    "/api/agent/settlement/records",
};

// Two kinds of refusal are told apart: a customer's token lacks the role and gets 403, while an
// agent with the right role but the wrong customer gets 404, the answer for a customer that does
// not exist.
TEST_F(AgentTest, CustomersAreRefusedAndOtherAgentsFindNothing) {
  std::string customer = api().login(kCustomerPhone, "user");
  std::string other = api().login(kOtherAgentPhone, "agent");
  std::int64_t mine = open({{"phone", "13900000101"}, {"name", "受保护客户"}});

  for (const std::string& path : kAgentReadRoutes) {
    SCOPED_TRACE(path);
    expect_error(api().get(path, customer), 403, "没有权限访问");
    EXPECT_EQ(api().get(path, other).status, 200);
  }
  for (const Route& r : kCustomerRoutes) {
    SCOPED_TRACE(r.method + " " + r.rest);
    expect_error(send(r.method, customer_path(mine, r.rest), r.body, customer), 403,
                 "没有权限访问");
    expect_error(send(r.method, customer_path(mine, r.rest), r.body, other), 404, "客户不存在");
  }
  expect_error(api().post("/api/agent/customers", {{"phone", "13900000102"}}, customer), 403);

  // Nothing the refused calls named has changed.
  Answer seen = api().get(customer_path(mine), agent());
  // Read with the owner's token after both loops. The name would show a rename that got through,
  // and a non-null package would show a subscription that got through.
  ASSERT_EQ(seen.status, 200) << seen.raw;
  EXPECT_EQ(seen.body["data"]["name"], "受保护客户");
  EXPECT_EQ(seen.body["data"]["status"], "active");
  EXPECT_TRUE(seen.body["data"]["package"].is_null());
  // The other agent's list holds only its own customer.
  Answer list = api().get("/api/agent/customers", other);
  // Fatal, because the next line reads the first list entry and needs it to exist.
  ASSERT_EQ(list.body["data"]["total"], 1) << list.raw;
  EXPECT_EQ(list.body["data"]["list"][0]["phone"], "13800000007");
}

// Walks the same table that answers 404 to a foreign agent. The customer belongs to the demo
// agent, so each 200 shows that ownership does not limit an administrator.
TEST_F(AgentTest, AdministratorsReachEveryCustomer) {
  std::string admin = api().login(kAdminPhone, "admin");
  std::int64_t mine = open({{"phone", "13900000111"}, {"name", "管理员可见"}});
  for (const Route& r : kCustomerRoutes) {
    SCOPED_TRACE(r.method + " " + r.rest);
    Answer a = send(r.method, customer_path(mine, r.rest), r.body, admin);
    EXPECT_EQ(a.status, 200) << a.raw;
  }
  // This phone is the other agent's customer, as the previous test's list shows, so finding it
  // proves that the administrator's search crosses agents.
  Answer list = api().get("/api/agent/customers?keyword=13800000007", admin);
  ASSERT_EQ(list.status, 200) << list.raw;
  EXPECT_EQ(list.body["data"]["total"], 1) << list.raw;
}

TEST_F(AgentTest, AdministratorsOpenCustomersOnlyForAnAgent) {
  std::string admin = api().login(kAdminPhone, "admin");
  struct Case {
    std::string phone;
    // Kept as JSON so that the value sent can be compared directly with the agentId in the answer,
    // without a conversion.
    json agent_id;
    int status;
    std::string text;  // the refusal, or empty when opened
  };
  // 2 is the demo agent, 3 a customer, 1 the administrator.
  const Case cases[] = {
      {"13900000131", 2, 201, ""},
      {"13900000132", 3, 400, "代理商不存在"},
      {"13900000133", 1, 400, "代理商不存在"},
      {"13900000134", 999999, 400, "代理商不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    json body{{"phone", c.phone}, {"name", "客户"}, {"openFee", 0}, {"agentId", c.agent_id}};
    Answer a = api().post("/api/agent/customers", body, admin);
    // An empty text picks the branch for an opened customer. It uses ASSERT so that agentId is not
    // looked up in an error body.
    if (c.text.empty()) {
      ASSERT_EQ(a.status, c.status) << a.raw;
      EXPECT_EQ(a.body["data"]["agentId"], c.agent_id);
    } else {
      expect_error(a, c.status, c.text);
      // A refused opening must leave no account behind, so the phone is looked up in the users
      // table itself and not through a route that might filter it.
      EXPECT_TRUE(
          database().column("SELECT id FROM users WHERE phone = '" + c.phone + "'").empty());
    }
  }
}

// Follows an account from opening to its first login, once with the initial password and once with
// a password chosen by the agent, then checks that refused openings add nothing.
TEST_F(AgentTest, OpenedCustomerSignsInAtOnce) {
  Answer initial = api().get("/api/auth/initial-password", agent());
  ASSERT_EQ(initial.status, 200) << initial.raw;
  std::string password = initial.body["data"]["initialPassword"];

  // The name is sent with a space on both sides and must come back without them. No password is
  // given, so the account takes the initial one read above.
  Answer opened =
      api().post("/api/agent/customers",
                 {{"phone", "13900000121"}, {"name", " 新客户 "}, {"openFee", 0}}, agent());
  ASSERT_EQ(opened.status, 201) << opened.raw;
  EXPECT_EQ(opened.body["message"], "客户开通成功");
  EXPECT_EQ(opened.body["data"]["name"], "新客户");
  EXPECT_EQ(opened.body["data"]["agentId"], 2);
  EXPECT_EQ(api().login("13900000121", "user", password).empty(), false);
  // The opener is recorded as the one who recommended the account.
  EXPECT_EQ(database().column("SELECT referrer_id FROM users WHERE phone = '13900000121'"),
            std::vector<std::string>{"2"});

  // A password in the body takes the place of the initial one, and the login on the next line
  // succeeds only with that password.
  open({{"phone", "13900000122"}, {"password", "Own#Pass99"}});
  EXPECT_FALSE(api().login("13900000122", "user", "Own#Pass99").empty());

  struct Case {
    std::string name;
    json body;
    int status;
    std::string message;
  };
  // Apart from the missing and the malformed phone, the entries use well-formed numbers, so the
  // refusal comes from the field named in the case. The taken phone depends on the opening of
  // 13900000121 earlier in this test.
  const std::vector<Case> refused = {
      {"no phone", {{"name", "无号"}}, 400, "请输入手机号"},
      {"bad phone", {{"phone", "12900000123"}}, 400, "请输入正确的手机号"},
      {"taken phone", {{"phone", "13900000121"}}, 409, "该手机号已开通账号"},
      {"negative fee", {{"phone", "13900000124"}, {"openFee", -1}}, 400, "开通费用不能为负数"},
      {"short password", {{"phone", "13900000125"}, {"password", "12345"}}, 400, "密码至少 6 位"},
      {"foreign referrer", {{"phone", "13900000126"}, {"referrerId", 7}}, 400, "推荐人不存在"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    expect_error(api().post("/api/agent/customers", c.body, agent()), c.status, c.message);
  }
  // The pattern covers 13900000120 to 13900000129. The two successful openings, ending in 121 and
  // 122, must be the whole count; a row left by the refused 124, 125 or 126 would raise it.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM users WHERE phone LIKE '1390000012%'"),
            std::vector<std::string>{"2"});
}

// One route both freezes and unfreezes, depending on the current state, so the number of calls
// matters: the first call disables the customer and the second makes it active again.
TEST_F(AgentTest, FreezeEndsSessionsUntilUnfrozen) {
  std::int64_t id = open({{"phone", "13900000131"}});
  std::string session = api().login("13900000131", "user");
  ASSERT_EQ(api().get("/api/auth/me", session).status, 200);

  Answer frozen = api().post(customer_path(id, "/toggle-status"), json::object(), agent());
  ASSERT_EQ(frozen.status, 200) << frozen.raw;
  EXPECT_EQ(frozen.body["data"]["status"], "disabled");
  EXPECT_EQ(frozen.body["message"], "已冻结");
  // The token was valid a moment ago and has not been signed out. Freezing has to cut off sessions
  // that already exist as well as later logins.
  expect_error(api().get("/api/auth/me", session), 401);
  Answer refused =
      api().post("/api/auth/login",
                 {{"phone", "13900000131"}, {"password", kDemoPassword}, {"loginType", "user"}});
  // The frozen account answers 403 with its own message, unlike a wrong password, which the reset
  // test below expects as 401.
  expect_error(refused, 403, "账号已被冻结");
  Answer listed = api().get("/api/agent/customers?status=disabled&keyword=13900000131", agent());
  EXPECT_EQ(listed.body["data"]["total"], 1) << listed.raw;

  Answer thawed = api().post(customer_path(id, "/toggle-status"), json::object(), agent());
  EXPECT_EQ(thawed.body["data"]["status"], "active") << thawed.raw;
  EXPECT_EQ(thawed.body["message"], "已解冻");
  // Signs in anew after the thaw; the check that follows uses this new token and not the one that
  // the freeze ended.
  std::string again = api().login("13900000131", "user");
  EXPECT_EQ(api().get("/api/auth/me", again).status, 200);
}

TEST_F(AgentTest, ResetSetsTheInitialPasswordAndEndsSessions) {
  // Opened with its own password, so that the later login can tell a real reset from one that left
  // the password alone.
  std::int64_t id = open({{"phone", "13900000141"}, {"password", "Own#Pass99"}});
  std::string session = api().login("13900000141", "user", "Own#Pass99");

  // A password in the body does not matter: the reset always gives the initial one.
  Answer reset =
      api().post(customer_path(id, "/reset-password"), {{"newPassword", "Chosen#1"}}, agent());
  ASSERT_EQ(reset.status, 200) << reset.raw;
  expect_error(api().get("/api/auth/me", session), 401);
  Answer old =
      api().post("/api/auth/login",
                 {{"phone", "13900000141"}, {"password", "Own#Pass99"}, {"loginType", "user"}});
  expect_error(old, 401, "手机号或密码错误");
  // Succeeds because kDemoPassword is the initial password in this setup. Together with the
  // refused old password it shows that the reset replaced the password and ignored the one in its
  // body.
  EXPECT_FALSE(api().login("13900000141", "user", kDemoPassword).empty());
}

TEST_F(AgentTest, SwitchedOffFeatureRefusesItsRoutes) {
  std::int64_t id = open({{"phone", "13900000151"}});
  std::string customer = api().login("13900000151", "user");
  // Establishes that the route is open before the switch; without this, the later 403 could have
  // some other cause.
  ASSERT_EQ(api().get("/api/ai-enhanced/history", customer).status, 200);

  // The first entry names its feature under "code" and the second under "id", and the server must
  // accept both keys in one request.
  Answer off = api().put(customer_path(id, "/features"),
                         {{"features", json::array({{{"code", "factory"}, {"enabled", false}},
                                                    {{"id", "leads"}, {"enabled", true}}})}},
                         agent());
  ASSERT_EQ(off.status, 200) << off.raw;
  EXPECT_EQ(off.body["message"], "功能开关已更新");
  // The request named two features but the answer lists four, so the caller gets the complete
  // state back. The size is checked first because the lines below read by index.
  ASSERT_EQ(off.body["data"].size(), 4u) << off.raw;
  EXPECT_EQ(off.body["data"][0]["id"], "factory");
  EXPECT_EQ(off.body["data"][0]["enabled"], false);
  EXPECT_EQ(off.body["data"][2]["enabled"], true);

  const std::string text = "您的账号未开通「AI创作工厂」功能";
  // Uses the token issued before the change: the switch is applied at the next request and does
  // not wait for a new login.
  expect_error(api().get("/api/ai-enhanced/history", customer), 403, text);
  expect_error(api().post("/api/video-edit/compose", {{"clips", json::array()}}, customer), 403,
               text);
  // The customer's own feature list says so, and unguarded routes stay open.
  Answer mine = api().get("/api/features", customer);
  EXPECT_EQ(mine.body["data"][0]["enabled"], false) << mine.raw;
  EXPECT_EQ(api().get("/api/materials", customer).status, 200);
  // Other customers and the agent are not concerned.
  EXPECT_EQ(api().get("/api/ai-enhanced/history", api().login(kCustomerPhone, "user")).status, 200);

  // Switching the feature on again must reopen the route for the same session, which shows that
  // the customer was not signed out by the change.
  ASSERT_EQ(
      api()
          .put(customer_path(id, "/features"),
               {{"features", json::array({{{"code", "factory"}, {"enabled", true}}})}}, agent())
          .status,
      200);
  EXPECT_EQ(api().get("/api/ai-enhanced/history", customer).status, 200);
}

// A feature update is applied as a whole or not at all. After each refusal the complete list is
// read again and compared with the one taken at the start.
TEST_F(AgentTest, FailingFeatureSwitchLeavesTheListUnchanged) {
  std::int64_t id = open({{"phone", "13900000161"}});
  Answer before = api().get(customer_path(id, "/features"), agent());
  ASSERT_EQ(before.status, 200) << before.raw;

  // A valid change placed ahead of the faulty entry in most cases. A server that applied entries
  // while still checking them would switch factory off before reaching the bad one, and the
  // comparison after the request would show it.
  json factory_off = {{"code", "factory"}, {"enabled", false}};
  struct Case {
    std::string name;
    json body;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"no list", json::object(), "应为数组"},
      {"list is text", {{"features", "factory"}}, "应为数组"},
      {"entry not an object", {{"features", json::array({factory_off, "leads"})}}, "格式错误"},
      {"unknown code",
       {{"features", json::array({factory_off, {{"code", "casino"}, {"enabled", true}}})}},
       "未知的功能：casino"},
      {"no code", {{"features", json::array({factory_off, {{"enabled", true}}})}}, "缺少功能编码"},
      {"enabled as text",
       {{"features", json::array({factory_off, {{"code", "leads"}, {"enabled", "no"}}})}},
       "应为布尔值"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().put(customer_path(id, "/features"), c.body, agent()), 400, c.message);
    Answer after = api().get(customer_path(id, "/features"), agent());
    EXPECT_EQ(after.body["data"], before.body["data"]) << after.raw;
  }
}

TEST_F(AgentTest, PlansAndFeesReachTheLedger) {
  Answer start = api().get("/api/agent/settlement/overview", agent());
  ASSERT_EQ(start.status, 200) << start.raw;
  // A reference into start.body, not a copy, so start must stay alive and unchanged until the last
  // comparison with base.
  const json& base = start.body["data"];
  EXPECT_DOUBLE_EQ(number(base["commissionRate"]), 0.15);

  // 1000.00 opening fee and a 2980.00 plan at 15%: 150.00 + 447.00 commission.
  std::int64_t id = open({{"phone", "13900000171"}, {"name", "账本客户"}, {"openFee", 1000}});
  Answer plan = api().put(customer_path(id, "/subscription"),
                          {{"plan", "年度会员"}, {"expireMonths", 12}, {"fee", 2980}}, agent());
  ASSERT_EQ(plan.status, 200) << plan.raw;
  EXPECT_EQ(plan.body["message"], "套餐已开通，线下收款请自行登记");
  EXPECT_EQ(plan.body["data"]["package"], "年度会员");
  EXPECT_DOUBLE_EQ(number(plan.body["data"]["fee"]), 2980.0);
  std::string expire = plan.body["data"]["expireAt"];
  // Both values are compared as text, so this relies on their starting with the year in the same
  // form. Index 5 of the trend is the current month, as the growth checked there further down
  // confirms.
  EXPECT_GT(expire, start.body["data"]["monthlyTrend"][5]["month"].get<std::string>());

  Answer end = api().get("/api/agent/settlement/overview", agent());
  const json& now = end.body["data"];
  // 150.00 from the opening fee plus 447.00 from the plan gives 597.00. The customer's payments of
  // 1000 and 2980 do not count as the agent's earnings.
  EXPECT_DOUBLE_EQ(number(now["totalEarnings"]) - number(base["totalEarnings"]), 597.0);
  EXPECT_DOUBLE_EQ(number(now["monthEarnings"]) - number(base["monthEarnings"]), 597.0);
  EXPECT_DOUBLE_EQ(number(now["pendingEarnings"]) - number(base["pendingEarnings"]), 597.0);
  // Both commissions are still pending, and pending money raises the earnings but not the balance.
  EXPECT_DOUBLE_EQ(number(now["balance"]), number(base["balance"]));
  EXPECT_EQ(now["customerCount"].get<int>() - base["customerCount"].get<int>(), 1);
  EXPECT_DOUBLE_EQ(
      number(now["monthlyTrend"][5]["amount"]) - number(base["monthlyTrend"][5]["amount"]), 597.0);

  // The opening and the plan each write two entries, the fee and its commission, so a page of four
  // holds exactly what this test added, provided the newest come first.
  Answer records = api().get("/api/agent/settlement/records?pageSize=4", agent());
  ASSERT_EQ(records.status, 200) << records.raw;
  const json& list = records.body["data"]["list"];
  ASSERT_EQ(list.size(), 4u) << records.raw;
  // A multiset leaves out the order among the four, which are written almost at the same moment,
  // yet still notices a missing or doubled entry.
  std::multiset<std::pair<std::string, double>> newest;
  for (const json& r : list) {
    EXPECT_EQ(r["status"], "pending");
    EXPECT_TRUE(r["paidAt"].is_null());
    EXPECT_EQ(r["customerName"], "账本客户");
    newest.insert({r["type"], number(r["amount"])});
  }
  EXPECT_EQ(newest, (std::multiset<std::pair<std::string, double>>{{"customer_fee", 1000.0},
                                                                   {"commission", 150.0},
                                                                   {"customer_fee", 2980.0},
                                                                   {"commission", 447.0}}));
  // The other agent's settlement never sees these entries.
  std::string other = api().login(kOtherAgentPhone, "agent");
  Answer theirs = api().get("/api/agent/settlement/records?pageSize=100", other);
  for (const json& r : theirs.body["data"]["list"]) EXPECT_NE(r["customerName"], "账本客户");

  struct Case {
    std::string name;
    json body;
    std::string message;
  };
  // Each case spoils one field and keeps the others acceptable, so the message can be tied to that
  // field. The months are tried at 0 and 37, just outside the range of 1 to 36.
  const std::vector<Case> refused = {
      {"unknown plan", {{"plan", "至尊版"}, {"expireMonths", 1}, {"fee", 1}}, "请选择套餐"},
      {"no months", {{"plan", "基础版"}, {"fee", 1}}, "时长须为 1-36 个月"},
      {"zero months", {{"plan", "基础版"}, {"expireMonths", 0}, {"fee", 1}}, "时长须为 1-36 个月"},
      {"37 months", {{"plan", "基础版"}, {"expireMonths", 37}, {"fee", 1}}, "时长须为 1-36 个月"},
      {"no fee", {{"plan", "基础版"}, {"expireMonths", 1}}, "请输入套餐费用"},
      {"negative fee",
       {{"plan", "基础版"}, {"expireMonths", 1}, {"fee", -5}},
       "套餐费用不能为负数"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    expect_error(api().put(customer_path(id, "/subscription"), c.body, agent()), 400, c.message);
  }
  // The plan booked earlier is still in place, so none of the refused requests replaced it.
  EXPECT_EQ(api().get(customer_path(id), agent()).body["data"]["package"], "年度会员");
}

TEST_F(AgentTest, FiguresCoverOnlyTheAgentsCustomers) {
  std::string other = api().login(kOtherAgentPhone, "agent");
  // Returns the data by value, so a result kept as "before" does not change when the route is read
  // again.
  auto figures = [&](const std::string& token) {
    Answer a = api().get("/api/agent/statistics?period=today", token);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  };
  auto usage = [&](const std::string& token) {
    Answer a = api().get("/api/agent/usage", token);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  };
  // Taken before the new customer exists. The other agent's usage is recorded too, to show
  // afterwards that it did not move.
  json before = figures(agent());
  json usage_before = usage(agent());
  json other_before = usage(other);

  std::int64_t id = open({{"phone", "13900000181"}, {"name", "用量客户"}});
  std::string customer = api().login("13900000181", "user");
  // The ticket has to be written before the freeze below, because freezing ends the customer's
  // session and this token would then get 401.
  ASSERT_EQ(api()
                .post("/api/tickets",
                      {{"title", "新工单"}, {"content", "请协助"}, {"category", "other"}}, customer)
                .status,
            201);
  ASSERT_EQ(api().post(customer_path(id, "/toggle-status"), json::object(), agent()).status, 200);
  std::string values;
  // Builds three rows: i = 0 and 1 are chat, i = 2 is image, which gives the counts of 2 and 1
  // checked later. Each total is 100000 although prompt and completion are 10 and 20, so the
  // expected 300000 tokens can come only from the total column.
  for (int i = 0; i < 3; ++i) {
    values += (i ? "," : "") + std::string("(") + std::to_string(id) +
              ", 'alibaba', '阿里云百炼', 'qwen-plus', '" + (i == 2 ? "image" : "chat") +
              "', 10, 20, 100000, 1, strftime('%s','now'))";
  }
  // The rows go straight into the table, so the usage figures can be checked without calling a
  // model provider. The current time puts them into today's figures.
  database().exec(
      "INSERT INTO token_usage (user_id, provider, provider_name, model, feature, prompt_tokens,"
      " completion_tokens, total_tokens, success, created_at) VALUES " +
      values);

  json after = figures(agent());
  EXPECT_EQ(after["totalCustomers"].get<int>() - before["totalCustomers"].get<int>(), 1);
  EXPECT_EQ(after["disabledCustomers"].get<int>() - before["disabledCustomers"].get<int>(), 1);
  // The new customer is already frozen, so it adds one to the total and one to the disabled count
  // and leaves the active count as it was.
  EXPECT_EQ(after["activeCustomers"], before["activeCustomers"]);
  EXPECT_EQ(after["periodNewCustomers"].get<int>() - before["periodNewCustomers"].get<int>(), 1);
  EXPECT_EQ(after["periodNewTickets"].get<int>() - before["periodNewTickets"].get<int>(), 1);
  EXPECT_EQ(after["pendingTickets"].get<int>() - before["pendingTickets"].get<int>(), 1);
  EXPECT_EQ(after["totalPublished"], 0);

  json usage_after = usage(agent());
  EXPECT_EQ(usage_after["totalCalls"].get<int>() - usage_before["totalCalls"].get<int>(), 3);
  EXPECT_EQ(usage_after["totalTokens"].get<int>() - usage_before["totalTokens"].get<int>(), 300000);
  EXPECT_EQ(usage_after["textGenCount"].get<int>() - usage_before["textGenCount"].get<int>(), 2);
  EXPECT_EQ(usage_after["imageGenCount"].get<int>() - usage_before["imageGenCount"].get<int>(), 1);
  ASSERT_EQ(usage_after["monthlyTrend"].size(), 30u);
  // The trend has 30 entries and the last one is today, where the three rows just inserted must
  // appear.
  EXPECT_EQ(usage_after["monthlyTrend"][29]["calls"].get<int>() -
                usage_before["monthlyTrend"][29]["calls"].get<int>(),
            3);
  // Depends on no other customer of this agent ranking above the three calls and 300000 tokens
  // inserted here.
  EXPECT_EQ(usage_after["topCustomers"][0]["name"], "用量客户") << usage_after.dump();
  EXPECT_EQ(usage(other), other_before);

  Answer lines = api().get("/api/dashboard-stats/agent/business-lines", agent());
  ASSERT_EQ(lines.body["data"]["lines"].size(), 4u) << lines.raw;
  EXPECT_EQ(lines.body["data"]["lines"][0]["icon"], "sparkles");
  expect_error(api().get("/api/agent/statistics?period=year", agent()), 400, "统计周期无效");
  expect_error(api().get("/api/agent/customers?status=banned", agent()), 400, "客户状态无效");
}

// Settlement with entries in every state: a failed commission is never earned, a settled one
// moves the balance, and a marked entry cannot be marked again.
TEST_F(AgentTest, SettlementFollowsEntriesInEveryState) {
  std::string admin = api().login(kAdminPhone, "admin");
  auto overview = [&] {
    Answer a = api().get("/api/agent/settlement/overview", agent());
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  };
  auto mark = [&](const std::vector<std::int64_t>& ids, const std::string& status,
                  const std::string& token) {
    return api().post("/api/admin/earnings/mark", {{"ids", ids}, {"status", status}}, token);
  };
  // Held by value, since overview() is called again several times and each later figure is
  // measured against this one.
  json base = overview();

  // Commissions at 15%: 150.00 on the opening fee, 447.00 and 30.00 on two plans.
  std::int64_t id = open({{"phone", "13900000191"}, {"name", "结算客户"}, {"openFee", 1000}});
  // The fees are chosen so that the commissions differ: 15% of 2980 is 447 and 15% of 200 is 30.
  // With the 150 from the opening fee, each amount identifies one entry.
  for (int fee : {2980, 200}) {
    ASSERT_EQ(api()
                  .put(customer_path(id, "/subscription"),
                       {{"plan", "年度会员"}, {"expireMonths", 12}, {"fee", fee}}, agent())
                  .status,
              200);
  }
  // Keys are doubles and must match the literals exactly, which holds because these amounts are
  // whole numbers. Looking up a missing amount would insert id 0, so the size is asserted before
  // the map is used.
  std::map<double, std::int64_t> commission;  // amount -> entry id
  Answer records = api().get("/api/agent/settlement/records?pageSize=20", agent());
  for (const json& r : records.body["data"]["list"]) {
    if (r["customerName"] == "结算客户" && r["type"] == "commission") {
      commission[number(r["amount"])] = r["id"].get<std::int64_t>();
    }
  }
  ASSERT_EQ(commission.size(), 3u) << records.raw;

  Answer paid = mark({commission[150.0]}, "paid", admin);
  ASSERT_EQ(paid.status, 200) << paid.raw;
  EXPECT_EQ(paid.body["message"], "已标记 1 条记录为“已结算”");
  EXPECT_DOUBLE_EQ(number(paid.body["data"]["amount"]), 150.0);
  Answer failed = mark({commission[30.0]}, "failed", admin);
  ASSERT_EQ(failed.status, 200) << failed.raw;

  json now = overview();
  // The failed 30.00 has dropped out of the total: 150 paid plus 447 pending gives 597. Only the
  // paid part has reached the balance.
  EXPECT_DOUBLE_EQ(number(now["totalEarnings"]) - number(base["totalEarnings"]), 597.0);
  EXPECT_DOUBLE_EQ(number(now["pendingEarnings"]) - number(base["pendingEarnings"]), 447.0);
  EXPECT_DOUBLE_EQ(number(now["balance"]) - number(base["balance"]), 150.0);
  Answer after = api().get("/api/agent/settlement/records?pageSize=20", agent());
  for (const json& r : after.body["data"]["list"]) {
    std::int64_t entry = r["id"];
    if (entry == commission[150.0]) {
      EXPECT_EQ(r["status"], "paid");
      EXPECT_TRUE(r["paidAt"].is_string());
    }
    if (entry == commission[30.0]) {
      EXPECT_EQ(r["status"], "failed");
      EXPECT_TRUE(r["paidAt"].is_null());
    }
  }

  struct Case {
    std::string name;
    std::vector<std::int64_t> ids;
    std::string status;
    int code;
    std::string message;
  };
  const std::string settled = "记录 #" + std::to_string(commission[150.0]);
  // A marked entry is final in either state, so paid to failed and failed to paid both answer 409.
  // The mixed case lists the pending entry first, which would show up as settled if the server
  // marked entries one by one before checking the rest.
  const std::vector<Case> refused = {
      {"settled again",
       {commission[150.0]},
       "paid",
       409,
       settled + " 已标记为“已结算”，不能重复标记"},
      {"settled then failed", {commission[150.0]}, "failed", 409, settled + " 已标记为“已结算”"},
      {"failed again",
       {commission[30.0]},
       "paid",
       409,
       "记录 #" + std::to_string(commission[30.0]) + " 已标记为“失败”，不能重复标记"},
      {"a pending one beside a marked one",
       {commission[447.0], commission[150.0]},
       "paid",
       409,
       settled + " 已标记为“已结算”"},
      {"missing entry", {999999}, "paid", 404, "记录 #999999 不存在"},
      {"no entries", {}, "paid", 400, "请选择要标记的记录"},
      {"unknown state", {commission[447.0]}, "pending", 400, "结算状态须为 paid 或 failed"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    expect_error(mark(c.ids, c.status, admin), c.code, c.message);
  }
  // Sent for an entry that is still pending and could be marked, so the 403 is due to the agent's
  // token and not to the entry's state.
  expect_error(mark({commission[447.0]}, "paid", agent()), 403);
  // All or none: the pending entry named beside a marked one is still pending.
  EXPECT_DOUBLE_EQ(number(overview()["pendingEarnings"]) - number(base["pendingEarnings"]), 447.0);

  // Several at once move the balance by exactly their sum; each mark reaches the log.
  Answer both = mark({commission[447.0]}, "paid", admin);
  ASSERT_EQ(both.status, 200) << both.raw;
  json last = overview();
  // The 447 moves from pending to the balance, which reaches 150 + 447 = 597, while pending
  // returns to its starting value.
  EXPECT_DOUBLE_EQ(number(last["balance"]) - number(base["balance"]), 597.0);
  EXPECT_DOUBLE_EQ(number(last["pendingEarnings"]), number(base["pendingEarnings"]));
  Answer log = api().get("/api/admin/logs?page=1&pageSize=50&keyword=收益记录", admin);
  ASSERT_EQ(log.status, 200) << log.raw;
  // Joins target and detail of each log entry into one text, so a lookup proves that the right
  // entry number and the right new state stand in the same log line.
  std::set<std::string> logged;
  for (const json& e : log.body["data"]["data"]) {
    logged.insert(e["target"].get<std::string>() + " " + e["detail"].get<std::string>());
  }
  for (double amount : {150.0, 447.0}) {
    EXPECT_TRUE(
        logged.count("收益记录 #" + std::to_string(commission[amount]) + " 结算状态标记为“已结算”"))
        << log.raw;
  }
  EXPECT_TRUE(
      logged.count("收益记录 #" + std::to_string(commission[30.0]) + " 结算状态标记为“失败”"))
      << log.raw;
}

// The business lines are the sums of what each of the agent's customers sees on its own boards.
TEST_F(AgentTest, BusinessLinesEqualTheCustomersOwnBoards) {
  // Sums over the agent's customers, keyed by the label under which the agent's page shows the
  // figure. The labels must match the server's text exactly.
  std::map<std::string, std::int64_t> boards;
  std::string password =
      api().get("/api/auth/initial-password", agent()).body["data"]["initialPassword"];
  Answer list = api().get("/api/agent/customers?pageSize=100", agent());
  ASSERT_EQ(list.status, 200) << list.raw;
  ASSERT_GT(list.body["data"]["list"].size(), 0u);
  for (const json& c : list.body["data"]["list"]) {
    std::int64_t id = c["id"];
    if (c["status"] != "active") continue;
    // The test does not know the customers' passwords, so it resets each to the initial one read
    // above. The reset ends sessions, so the login has to come after it.
    Answer reset = api().post(customer_path(id, "/reset-password"), json::object(), agent());
    ASSERT_EQ(reset.status, 200) << reset.raw;
    // Every board open, so that each can be read; switches hide pages, not records.
    json on = json::array();
    for (const char* code : {"factory", "recruit", "leads", "referral"}) {
      on.push_back({{"code", code}, {"enabled", true}});
    }
    ASSERT_EQ(api().put(customer_path(id, "/features"), {{"features", on}}, agent()).status, 200);
    std::string token = api().login(c["phone"], "user", password);
    auto board = [&](const std::string& path) {
      Answer a = api().get(path, token);
      EXPECT_EQ(a.status, 200) << path << " " << a.raw;
      return a.body["data"];
    };
    // The week asked for here must be the same period as in the agent's request below, or the sums
    // would cover different spans.
    json leads = board("/api/acquisition/dashboard?period=week");
    json share = board("/api/share/dashboard?period=week");
    json accounts = board("/api/social/accounts/stats");
    json hiring = board("/api/recruitment/pipeline/stats");
    boards["潜在客户"] += leads["totalLeads"].get<std::int64_t>();
    boards["获客任务"] += leads["totalTasks"].get<std::int64_t>();
    boards["授权账号"] += accounts["active"].get<std::int64_t>();
    boards["分享码"] += share["totalLinks"].get<std::int64_t>();
    // Unique visitors are counted per customer and then added, so a person who visited two
    // customers counts twice in this sum, and the agent's figure has to follow the same rule.
    boards["访客"] += share["uniqueVisitors"].get<std::int64_t>();
    boards["在招职位"] += hiring["activeJobs"].get<std::int64_t>();
    boards["候选人"] += hiring["totalCandidates"].get<std::int64_t>();
  }
  // Frozen customers cannot sign in; the demo agent's customers are all active here.
  Answer lines = api().get("/api/dashboard-stats/agent/business-lines?period=week", agent());
  ASSERT_EQ(lines.status, 200) << lines.raw;
  // Flattens the metrics of the four lines into one map by label, so the comparison does not
  // depend on which line a metric belongs to.
  std::map<std::string, std::int64_t> shown;
  for (const json& line : lines.body["data"]["lines"]) {
    for (const json& m : line["metrics"]) shown[m["label"]] = m["value"].get<std::int64_t>();
  }
  for (const auto& [label, value] : boards) {
    SCOPED_TRACE(label);
    EXPECT_EQ(shown[label], value);
  }
  // The demo data has leads and scans: the figures are not all zero.
  EXPECT_GT(shown["潜在客户"], 0);
  EXPECT_GT(shown["访客"], 0);
  expect_error(api().get("/api/dashboard-stats/agent/business-lines?period=year", agent()), 400,
               "参数 period 无效");
}

// The list sorts on the server by a column from its own table; the address only picks one.
TEST_F(AgentTest, CustomerListSortsByWhitelistedColumns) {
  // Collects the createdAt texts, not ids. The texts are what the order checks compare, and rows
  // with an equal time are therefore interchangeable.
  auto ids = [&](const std::string& query) {
    Answer a = api().get("/api/agent/customers?pageSize=100" + query, agent());
    EXPECT_EQ(a.status, 200) << a.raw;
    std::vector<std::string> out;
    for (const auto& c : a.body["data"]["list"]) out.push_back(c["createdAt"].get<std::string>());
    return out;
  };
  auto newest = ids("");
  // With fewer than two rows each list would count as sorted and the checks below would prove
  // nothing.
  ASSERT_GE(newest.size(), 2u);
  // Reading backwards and asking for ascending order is a check for newest first that still allows
  // equal times.
  EXPECT_TRUE(std::is_sorted(newest.rbegin(), newest.rend()));
  auto oldest = ids("&sort=createdAt&order=ascend");
  EXPECT_TRUE(std::is_sorted(oldest.begin(), oldest.end()));
  EXPECT_EQ(ids("&sort=createdAt&order=descend"), newest);

  struct Refused {
    std::string query;
    std::string message;
  };
  // The third query decodes to "createdAt; DROP TABLE users". It begins with an allowed name but
  // is refused, as is the table's own column name, because the parameter has to equal an offered
  // field as a whole.
  for (const Refused& r : std::vector<Refused>{
           {"sort=password", "排序字段无效"},
           {"sort=u.created_at", "排序字段无效"},
           {"sort=createdAt%3B%20DROP%20TABLE%20users", "排序字段无效"},
           {"sort=createdAt&order=sideways", "排序方向无效"},
       }) {
    expect_error(api().get("/api/agent/customers?" + r.query, agent()), 400, r.message);
  }
  Answer by_state = api().get("/api/agent/customers?sort=status&order=ascend", agent());
  EXPECT_EQ(by_state.status, 200) << by_state.raw;
}

// Every order the settlement page offers walks the agent's whole ledger page by page: each
// entry once, in the order one long page shows, however deep the page (the entries share
// their seconds, so the id settles ties).
TEST_F(AgentTest, SettlementRecordsPageThroughEveryEntryInEachOrder) {
  // Six customers with an opening fee and a plan, each booking written as a fee and a commission,
  // make the 24 entries expected below. The plan fee alternates between 30 and 31, so three
  // entries share each amount and sorting by amount has ties to settle.
  for (int i = 0; i < 6; ++i) {
    std::int64_t id = open({{"phone", "1390000016" + std::to_string(i)},
                            {"name", "分页客户" + std::to_string(i)},
                            {"openFee", 100 + i}});
    ASSERT_EQ(api()
                  .put(customer_path(id, "/subscription"),
                       {{"plan", "月度会员"}, {"expireMonths", 1}, {"fee", 30 + i % 2}}, agent())
                  .status,
              200);
  }
  std::string admin = api().login(kAdminPhone, "admin");
  // Returns the ids of one page together with the total the server reports, so the rows and the
  // count can be checked against each other.
  auto ids = [&](const std::string& query, const std::string& token) {
    Answer a = api().get("/api/agent/settlement/records?" + query, token);
    EXPECT_EQ(a.status, 200) << a.raw;
    std::vector<std::int64_t> out;
    for (const json& r : a.body["data"]["list"]) out.push_back(r["id"]);
    return std::pair(out, a.body["data"]["total"].get<std::int64_t>());
  };
  for (const std::string& token : {agent(), admin}) {
    for (const std::string order :
         {"", "&sort=createdAt&order=descend", "&sort=createdAt&order=ascend",
          "&sort=amount&order=ascend", "&sort=amount&order=descend", "&sort=paidAt&order=descend",
          "&sort=status&order=ascend", "&sort=type&order=descend"}) {
      SCOPED_TRACE((token == admin ? "admin" : "agent") + order);
      // One long page serves as the reference order. Its size may not exceed 100, which is why the
      // check below takes the smaller of the total and 100.
      auto [all, total] = ids("page=1&pageSize=100" + order, token);
      ASSERT_GE(total, 24);
      ASSERT_EQ(static_cast<std::int64_t>(all.size()), std::min<std::int64_t>(total, 100));
      std::vector<std::int64_t> walked;
      // Fifteen pages of seven reach past the hundred rows of the long page. With 24 entries,
      // pages one to four hold 7, 7, 7 and 3 rows and the later ones are empty, but the total must
      // stay the same on each.
      for (int page = 1; page <= 15; ++page) {
        auto [rows, count] = ids("page=" + std::to_string(page) + "&pageSize=7" + order, token);
        EXPECT_EQ(count, total);
        walked.insert(walked.end(), rows.begin(), rows.end());
      }
      all.resize(std::min<std::size_t>(all.size(), walked.size()));
      EXPECT_EQ(walked, all);
      // A set drops repeats, so equal sizes mean that no entry appears twice in the order.
      EXPECT_EQ(std::set<std::int64_t>(all.begin(), all.end()).size(), all.size());
      // A page far beyond the end is an empty list with the usual total, not an error.
      auto [beyond, count] = ids("page=999&pageSize=7" + order, token);
      EXPECT_TRUE(beyond.empty());
      EXPECT_EQ(count, total);
    }
  }
  // The administrator's ledger includes other agents' entries, so its total must be larger than
  // the agent's own.
  EXPECT_GT(ids("page=1&pageSize=1", admin).second, ids("page=1&pageSize=1", agent()).second);
}

// The customer list's state and keyword filters, for the agent (its own customers only) and an
// administrator (every customer); a keyword's wildcards match only themselves.
TEST_F(AgentTest, CustomerListFiltersByStateAndKeywordWithinTheCallersScope) {
  std::string admin = api().login(kAdminPhone, "admin");
  // The underscore in this name matters: in SQL LIKE it stands for any single character, so an
  // unescaped keyword "筛选_" would also match the two names without one.
  open({{"phone", "13900000171"}, {"name", "筛选_甲"}});
  std::int64_t frozen = open({{"phone", "13900000172"}, {"name", "筛选乙"}});
  ASSERT_EQ(api().post(customer_path(frozen, "/toggle-status"), json::object(), agent()).status,
            200);
  // Opened by the administrator for an agent other than the demo agent, so this customer belongs
  // in the administrator's results and must be absent from the agent's.
  Answer other = api().post(
      "/api/agent/customers",
      {{"phone", "13900000173"}, {"name", "筛选丙"}, {"openFee", 0}, {"agentId", 6}}, admin);
  ASSERT_EQ(other.status, 201) << other.raw;

  struct Case {
    std::string query;
    std::vector<std::string> agent_sees, admin_sees;  // phones, newest first
  };
  // "%25" decodes to a lone percent sign, which would match every row as a wildcard but has to
  // find nothing here. "9000001" is a piece from the middle of the phones, so the keyword also
  // searches inside numbers. With a state added, both conditions must hold.
  const std::vector<Case> cases = {
      {"keyword=筛选",
       {"13900000172", "13900000171"},
       {"13900000173", "13900000172", "13900000171"}},
      {"keyword=筛选_", {"13900000171"}, {"13900000171"}},
      {"keyword=%25", {}, {}},
      {"keyword=9000001",
       {"13900000172", "13900000171"},
       {"13900000173", "13900000172", "13900000171"}},
      {"keyword=筛选&status=active", {"13900000171"}, {"13900000173", "13900000171"}},
      {"keyword=筛选&status=disabled", {"13900000172"}, {"13900000172"}},
  };
  auto phones = [&](const std::string& query, const std::string& token) {
    Answer a = api().get("/api/agent/customers?" + query, token);
    EXPECT_EQ(a.status, 200) << a.raw;
    std::vector<std::string> out;
    for (const json& c : a.body["data"]["list"]) out.push_back(c["phone"]);
    // The total has to be counted under the same filter and scope as the rows. This works as long
    // as the matches fit on the first page, which they do with at most three.
    EXPECT_EQ(a.body["data"]["total"].get<std::size_t>(), out.size()) << a.raw;
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(phones(c.query, agent()), c.agent_sees);
    EXPECT_EQ(phones(c.query, admin), c.admin_sees);
  }
}

}  // namespace
}  // namespace lumora::test
