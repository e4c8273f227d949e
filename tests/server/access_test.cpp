// Route access by role, anonymous callers, CORS and the envelope of refused requests.
#include <sys/wait.h>

#include <cstdlib>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using AccessTest = PlatformTest;

// Signs in through api() as administrator, agent or customer, sends requests to the platform, and
// checks the status and error envelope, with a look into the database where a refusal must leave
// no trace. Tests cover role and feature checks, what an agent may see, CORS headers, bad input
// and oversized bodies. The last test needs no running server: it starts the binary with bad
// settings and reads its exit code.
TEST_F(AccessTest, AdministratorRoutesRefuseOtherRoles) {
  std::string admin = api().login(kAdminPhone, "admin");
  std::string agent = api().login(kAgentPhone, "agent");
  std::string customer = api().login(kCustomerPhone, "user");
  struct Case {
    std::string method, path;
  };
  const std::vector<Case> admin_only = {
      {"GET", "/api/version/versions"},
      {"POST", "/api/version/versions"},
      {"PUT", "/api/version/versions/1"},
      {"DELETE", "/api/version/versions/1"},
  };
  for (const Case& c : admin_only) {
    for (const std::string* token : {&agent, &customer}) {
      // Names the route in a failure, since every combination reaches the same expect_error line.
      SCOPED_TRACE(c.method + " " + c.path);
      Answer a = c.method == "GET"    ? api().get(c.path, *token)
                 : c.method == "POST" ? api().post(c.path, json::object(), *token)
                 : c.method == "PUT"  ? api().put(c.path, json::object(), *token)
                                      : api().del(c.path, *token);
      expect_error(a, 403, "没有权限");
    }
  }
  // The administrator gets through on the same path, so the refusals above come from the role and
  // not from the route.
  EXPECT_EQ(api().get("/api/version/versions", admin).status, 200);
  // The version rows are untouched by the refused calls.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM app_versions"), std::vector<std::string>{"1"});
  // Customers cannot move tickets between states.
  expect_error(api().put("/api/tickets/1/status", {{"status", "closed"}}, customer), 403);
}

TEST_F(AccessTest, SignedInRoutesRefuseAnonymousCallers) {
  for (std::string path : {"/api/auth/me", "/api/tickets", "/api/features", "/api/announcements",
                           "/api/version/announcements/latest", "/api/tickets/stats/summary"}) {
    SCOPED_TRACE(path);
    // The same text is expected on every route, so a caller without a token learns nothing about
    // the route.
    expect_error(api().get(path), 401, "未登录");
  }
  // x-user-id names nobody: identity comes from the token alone.
  Answer a = to_answer(api().raw().Get("/api/auth/me", {{"x-user-id", "1"}}));
  expect_error(a, 401);
}

// Every area that guards its routes with a feature: with the switch off the customer is refused
// with the feature's name before the handler runs (whatever the body), and with it on the route
// answers again.
TEST_F(AccessTest, GatedRoutesOfEveryAreaRefuseACustomerWhoseFeatureIsOff) {
  std::string customer = api().login(kDirectCustomerPhone, "user");
  // The job need not exist: once the feature is on, the test asks only for an answer other than
  // 403.
  const std::string job = "/api/video-jobs/" + std::string(32, 'a');
  struct Case {
    std::string code, name;
    std::vector<std::pair<std::string, std::string>> routes;  // method, path
  };
  const Case cases[] = {
      {"factory",
       "AI创作工厂",
       {{"GET", "/api/ai-enhanced/history"},
        {"POST", "/api/video-edit/compose"},
        {"POST", "/api/video-voice/synthesize"},
        {"GET", job}}},
      {"recruit", "智能招聘", {{"GET", "/api/recruitment/jobs"}}},
      {"leads",
       "智能获客",
       {{"GET", "/api/comment-delivery/quota"},
        {"GET", "/api/auto-comment/tasks"},
        {"GET", "/api/acquisition/leads"}}},
      {"referral", "推荐分享", {{"GET", "/api/share/codes"}, {"GET", "/api/referral/users"}}},
  };
  // Anything but GET is sent as a POST with an empty object, so a route with another method would
  // need its own branch here.
  auto call = [&](const std::pair<std::string, std::string>& route) {
    return route.first == "GET" ? api().get(route.second, customer)
                                : api().post(route.second, json::object(), customer);
  };
  for (const Case& c : cases) {
    // Looks the user's id up by phone and adds a row that switches the feature off. If the phone
    // matched nobody, no row would be added and the 403 checks below would fail.
    database().exec("INSERT INTO user_features (user_id, code, enabled) SELECT id, '" + c.code +
                    "', 0 FROM users WHERE phone = '" + kDirectCustomerPhone + "'");
    for (const auto& route : c.routes) {
      SCOPED_TRACE(c.code + " " + route.first + " " + route.second);
      expect_error(call(route), 403, "您的账号未开通「" + c.name + "」功能，请联系您的代理商开通");
    }
    // Deleting the row brings back the state without an override, in which the customer may use
    // the feature, and leaves nothing behind for the next case.
    database().exec("DELETE FROM user_features WHERE code = '" + c.code + "'");
    for (const auto& route : c.routes) {
      SCOPED_TRACE(c.code + " on: " + route.first + " " + route.second);
      // Any other status will do, since the empty body may still be refused for its content.
      EXPECT_NE(call(route).status, 403);
    }
  }
}

TEST_F(AccessTest, AgentSeesOnlyItsOwnCustomers) {
  std::string agent = api().login(kAgentPhone, "agent");
  Answer list = api().get("/api/tickets?pageSize=100", agent);
  ASSERT_EQ(list.status, 200) << list.raw;
  // Without this, an empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(list.body["data"]["list"].empty());
  for (const json& ticket : list.body["data"]["list"]) {
    EXPECT_EQ(ticket["agentId"], 2) << ticket.dump();
    EXPECT_NE(ticket["user"]["phone"], kDirectCustomerPhone);
  }
  // Asking for another agent's or a direct customer's data gives nothing away.
  EXPECT_TRUE(api().get("/api/tickets?agentId=1", agent).body["data"]["list"].empty());
  // The filter narrows the agent's own list and does not replace it, so asking for user 5 gives no
  // rows.
  EXPECT_TRUE(api().get("/api/tickets?userId=5", agent).body["data"]["list"].empty());

  std::string direct = api().login(kDirectCustomerPhone, "user");
  Answer own = api().get("/api/tickets", direct);
  // The direct customer has exactly one ticket, and its id serves below as one that the agent and
  // the other customer may not reach.
  ASSERT_EQ(own.body["data"]["list"].size(), 1u) << own.raw;
  std::string foreign =
      "/api/tickets/" + std::to_string(own.body["data"]["list"][0]["id"].get<int>());
  // 404 and not 403, so the answer does not reveal that the ticket exists. Reading, replying and
  // changing the status all behave alike.
  expect_error(api().get(foreign, agent), 404);
  expect_error(api().post(foreign + "/responses", {{"content", "偷看"}}, agent), 404);
  expect_error(api().put(foreign + "/status", {{"status", "closed"}}, agent), 404);
  expect_error(api().get("/api/features?userId=5", agent), 403);
  // User 3 is among this agent's customers, so the same request that fails for user 5 succeeds.
  EXPECT_EQ(api().get("/api/features?userId=3", agent).status, 200);

  std::string customer = api().login(kCustomerPhone, "user");
  expect_error(api().get(foreign, customer), 404);
  expect_error(api().get("/api/features?userId=4", customer), 403);
  Answer summary = api().get("/api/tickets/stats/summary", agent);
  // The total keeps to the agent's scope as well, leaving out the direct customer's ticket.
  EXPECT_EQ(summary.body["data"]["total"], 9) << summary.raw;  // the demo customers' nine
}

TEST_F(AccessTest, CorsGrantsOnlyTheDesktopAndDevelopmentOrigins) {
  struct Case {
    std::string origin;
    bool granted;
  };
  // The origin must match as a whole: a longer host that merely begins with a granted one is
  // refused, as is https on localhost. Port 99999 is above the highest port, 65535.
  const std::vector<Case> cases = {
      {"lumora://app", true},
      {"http://127.0.0.1:3000", true},
      {"http://localhost:5173", true},
      {"http://localhost", true},
      {"https://localhost:3000", false},
      {"http://127.0.0.1.evil.example", false},
      {"http://localhost:3000.evil.example", false},
      {"http://localhost:99999", false},
      {"lumora://app.evil", false},
      {"http://evil.example", false},
      {"null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    // What a browser sends ahead of a PUT with these headers, to ask whether the real request is
    // allowed.
    httplib::Headers headers = {
        {"Origin", c.origin},
        {"Access-Control-Request-Method", "PUT"},
        {"Access-Control-Request-Headers", "authorization, x-user-id, content-type"}};
    auto preflight = api().raw().Options("/api/tickets/1/status", headers);
    ASSERT_TRUE(preflight);
    // A refused origin gets 204 as well. The refusal lies in the absent
    // Access-Control-Allow-Origin header, without which the browser keeps the answer from the
    // page.
    EXPECT_EQ(preflight->status, 204);
    auto simple = api().raw().Get("/api/version/latest", {{"Origin", c.origin}});
    ASSERT_TRUE(simple);
    if (c.granted) {
      // The caller's own origin is sent back, not a wildcard.
      EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), c.origin);
      std::string allowed = preflight->get_header_value("Access-Control-Allow-Headers");
      // find is case-sensitive, so the server must spell the name with a capital A although the
      // request used lower case.
      EXPECT_NE(allowed.find("Authorization"), std::string::npos);
      EXPECT_NE(allowed.find("x-user-id"), std::string::npos);
      EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("PUT"),
                std::string::npos);
      EXPECT_EQ(simple->get_header_value("Access-Control-Allow-Origin"), c.origin);
    } else {
      EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
      EXPECT_FALSE(simple->has_header("Access-Control-Allow-Origin"));
    }
  }
}

// A stop request that arrives before the accept loop runs must still end the process.
TEST_F(AccessTest, StopsOnSigtermRightAfterStart) { EXPECT_EQ(stop(), 0); }

TEST_F(AccessTest, UnknownRoutesAndBadInputAnswerWithTheEnvelope) {
  std::string customer = api().login(kCustomerPhone, "user");
  expect_error(api().get("/api/no-such-thing"), 404, "接口不存在");
  // The path exists for GET, but an unsupported method is answered as an unknown route, with 404.
  expect_error(api().del("/api/auth/me", customer), 404);
  expect_error(api().get("/api/tickets?page=abc", customer), 400, "page");
  // One bad value spoils the whole list, even beside a good one, and the message names it.
  expect_error(api().get("/api/tickets?status=pending,unknown", customer), 400, "unknown");
  expect_error(api().get("/api/announcements?audience=everyone", customer), 400, "audience");
  // Decodes to "3 OR true". The whole value must be a number, so it is refused and not read as 3.
  expect_error(api().get("/api/features?userId=3%20OR%20true", customer), 400, "userId");
  // The body breaks off after the key, so it cannot be parsed.
  expect_error(api().post_raw("/api/tickets", "{\"title\": ", customer), 400, "JSON");
}

TEST_F(AccessTest, OversizedBodiesAreRefusedWithTheEnvelope) {
  std::string customer = api().login(kCustomerPhone, "user");
  // Above the 9 MB an ordinary route takes (materials with inline pictures reach 8 MB).
  std::string huge(10 * 1024 * 1024, 'x');
  auto result = api().raw().Post("/api/tickets", bearer(customer), huge, "application/json");
  // The answer comes from the headers and the connection then ends, so a client still
  // writing the body may see the close before it reads the answer.
  if (!result) {
    // Only a failed write is accepted as the early close; a failed connection or read still fails
    // the test.
    EXPECT_EQ(result.error(), httplib::Error::Write);
    return;
  }
  expect_error(to_answer(result), 413, "请求内容过大");
}

// Each command has one bad setting, given as an option or an environment variable, and must stop
// with exit code 2 instead of starting to serve.
TEST(PlatformCommandLine, BadSettingsStopTheStartWithExitCode2) {
  const std::string binary = LUMORA_PLATFORM_BINARY;
  TempDir tmp;
  // The directory is quoted for the shell, and the expected error output is discarded to keep the
  // test log readable.
  const std::string data = " --data-dir '" + tmp.path().string() + "' 2>/dev/null";
  // Port 70000 is above 65535. The rows with a bad environment variable listen on port 0, which
  // lets the system pick a free port, so a port already in use cannot be the cause of the exit.
  for (const std::string& command :
       {binary + " --listen nonsense" + data, binary + " --listen 127.0.0.1:70000" + data,
        binary + " --unknown" + data,
        "LUMORA_PWHASH=weak " + binary + " --listen 127.0.0.1:0" + data,
        "LUMORA_DEMO_PASSWORD=123 " + binary + " --listen 127.0.0.1:0" + data}) {
    SCOPED_TRACE(command);
    int status = std::system(command.c_str());
    // The exit code means something only after a normal exit, so a process ended by a signal fails
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

}  // namespace
}  // namespace lumora::test
