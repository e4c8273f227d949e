// What a request body may hold: nesting depth and the stored members made from it, text
// lengths in characters, control characters, ISO times and booleans.
#include <sys/wait.h>

#include "fixture.hpp"

namespace lumora::test {
namespace {

std::string nested(std::size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

class InputBoundsTest : public PlatformTest {
 protected:
  // The process is alive and still answers an ordinary request.
  void expect_serving() {
    int status = 0;
    ASSERT_EQ(waitpid(server().pid(), &status, WNOHANG), 0) << "the server exited";
    EXPECT_EQ(api().get("/api/auth/me", api().login(kCustomerPhone, "user")).status, 200);
  }
};

TEST_F(InputBoundsTest, DeeplyNestedBodiesAreRefusedBeforeAnyHandlerSeesThem) {
  std::string customer = api().login(kCustomerPhone, "user");
  const std::string deep = nested(100000);
  struct Case {
    std::string path;
    std::string body;
  };
  const Case cases[] = {
      {"/api/ai-chat/chat", R"({"messages":[{"role":"user","content":)" + deep + "}]}"},
      {"/api/materials", R"({"type":"text","title":"t","usagePlatforms":)" + deep + "}"},
      {"/api/ai-enhanced/history", R"({"category":"文案","config":)" + deep + "}"},
      // Objects count as levels too, and so does a body that is itself the deep value.
      {"/api/ai-enhanced/history",
       R"({"category":"文案","config":)" + std::string(100000, '{') + "}"},
      {"/api/auth/login", deep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    expect_error(api().post_raw(c.path, c.body, customer), 400, "请求内容格式错误");
    expect_serving();
  }
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM ai_history")[0], "0");
}

TEST_F(InputBoundsTest, NestingIsCountedOutsideStringsOnly) {
  std::string customer = api().login(kCustomerPhone, "user");
  struct Case {
    std::string config;
    int status;
  };
  const Case cases[] = {
      {nested(60), 201},
      // Brackets inside a text (escaped quotes included) are characters, not levels.
      {"\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"", 201},
      {nested(64), 400},
  };
  for (const auto& c : cases) {
    std::string body = R"({"category":"文案","config":)" + c.config + "}";
    Answer a = api().post_raw("/api/ai-enhanced/history", body, customer);
    EXPECT_EQ(a.status, c.status) << c.config.substr(0, 80) << a.raw;
  }
  Answer history = api().get("/api/ai-enhanced/history", customer);
  ASSERT_EQ(history.status, 200) << history.raw;
  EXPECT_NE(history.raw.find(nested(60)), std::string::npos);
}

TEST_F(InputBoundsTest, DeepValuesAlreadyStoredAreReadAsAbsent) {
  std::string customer = api().login(kCustomerPhone, "user");
  ASSERT_EQ(api().post("/api/ai-enhanced/history", {{"category", "文案"}}, customer).status, 201);
  ASSERT_EQ(api().post("/api/materials", {{"type", "text"}, {"title", "旧素材"}}, customer).status,
            201);
  // Rows written before the bound existed, or by another program.
  database().exec("UPDATE ai_history SET config = '" + nested(100000) + "'");
  database().exec("UPDATE materials SET images = '" + nested(100000) + "' WHERE title = '旧素材'");

  Answer history = api().get("/api/ai-enhanced/history", customer);
  ASSERT_EQ(history.status, 200) << history.raw.substr(0, 300);
  EXPECT_NE(history.raw.find("\"config\":null"), std::string::npos) << history.raw.substr(0, 300);
  Answer materials = api().get("/api/materials", customer);
  ASSERT_EQ(materials.status, 200) << materials.raw.substr(0, 300);
  EXPECT_NE(materials.raw.find("旧素材"), std::string::npos);
  expect_serving();
}

std::string times(const std::string& piece, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// Each refusal is a 400 naming the member, and the account is left as it was.
TEST_F(InputBoundsTest, TextsAreCountedInCharactersAndHoldNoControlCharacters) {
  std::string agent = api().login(kAgentPhone, "agent");
  auto company = [&] {
    return database().column("SELECT company FROM users WHERE phone = '" + kAgentPhone + "'")[0];
  };
  const std::string before = company();
  struct Case {
    std::string name;
    json body;
    std::string message;
  };
  const Case cases[] = {
      {"eight million characters",
       {{"company", std::string(8'000'000, 'a')}},
       "公司不能超过100个字符"},
      {"101 Chinese characters", {{"company", times("公", 101)}}, "公司不能超过100个字符"},
      {"a NUL", {{"company", std::string("星海\0科技", 10)}}, "（company）不能包含控制字符"},
      {"an escape", {{"name", "\x1b[31m代理"}}, "（name）不能包含控制字符"},
      {"a C1 control", {{"name", "代理\u0085"}}, "（name）不能包含控制字符"},
      {"a line break in one line", {{"name", "代理\n商"}}, "姓名（name）不能包含换行或制表符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().put("/api/auth/me", c.body, agent), 400, c.message);
  }
  EXPECT_EQ(company(), before);
  // The same member through the agent's edit of its customer.
  std::string customer =
      database().column("SELECT id FROM users WHERE phone = '" + kCustomerPhone + "'")[0];
  expect_error(api().put("/api/agent/customers/" + customer,
                         {{"company", std::string(8'000'000, 'a')}}, agent),
               400, "公司不能超过100个字符");
  EXPECT_EQ(database().column("SELECT length(company) < 100 FROM users WHERE id = " + customer)[0],
            "1");
  // A hundred Chinese characters are a hundred, not three hundred bytes.
  ASSERT_EQ(api().put("/api/auth/me", {{"company", times("公", 100)}}, agent).status, 200);
  EXPECT_EQ(company(), times("公", 100));
}

TEST_F(InputBoundsTest, LongTextsTakeLineBreaksAndTitlesTheirCharacters) {
  std::string customer = api().login(kCustomerPhone, "user");
  auto ticket = [&](const std::string& title, const std::string& content) {
    return api().post("/api/tickets",
                      {{"title", title}, {"content", content}, {"category", "media"}}, customer);
  };
  const std::string tickets = "SELECT COUNT(*) FROM tickets";
  const std::string count = database().column(tickets)[0];
  struct Case {
    std::string name, title, content;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"34 Chinese characters under a 100-character rule", times("标", 34), "内容", 201, ""},
      {"line breaks and tabs in a content", "换行", "第一行\n\t第二行\r\n", 201, ""},
      {"101 characters", times("标", 101), "内容", 400, "标题不能超过100个字符"},
      {"a line break in a title", "两\n行", "内容", 400, "标题（title）不能包含换行或制表符"},
      {"a NUL in a content", "空字符", std::string("a\0b", 3), 400, "（content）不能包含控制字符"},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer a = ticket(c.title, c.content);
    if (c.status == 201) {
      EXPECT_EQ(a.status, 201) << a.raw;
      ++made;
    } else {
      expect_error(a, c.status, c.message);
    }
  }
  EXPECT_EQ(std::stoi(database().column(tickets)[0]), std::stoi(count) + made);

  // Members no reader names are held to the same: a control character anywhere is refused.
  expect_error(api().post("/api/ai-chat/chat",
                          {{"messages", {{{"role", "user"}, {"content", "响铃\a"}}}}}, customer),
               400, "（content）不能包含控制字符");
  // Chat messages are bounded too, their parts counted together.
  const json long_parts = {{{"type", "text"}, {"text", times("长", 60000)}},
                           {{"type", "text"}, {"text", times("长", 40001)}}};
  for (const json& content : {json(times("长", 100001)), long_parts}) {
    expect_error(api().post("/api/ai-chat/chat",
                            {{"messages", {{{"role", "user"}, {"content", content}}}}}, customer),
                 400, "消息内容（content）不能超过100000个字符");
  }
}

TEST_F(InputBoundsTest, IsoTimesAreReadStrictly) {
  std::string admin = api().login(kAdminPhone, "admin");
  Answer made = api().post(
      "/api/admin/announcements/create",
      {{"title", "时间"}, {"content", "内容"}, {"type", "info"}, {"target", "all"}}, admin);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string path = "/api/admin/announcements/" + made.body["data"]["id"].dump();
  struct Case {
    std::string time;
    bool taken;
  };
  const Case cases[] = {
      {"2026-12-15T07:11:33Z", true},       {"2026-12-15T15:11:33.250+08:00", true},
      {"2024-02-29T00:00:00Z", true},       {"2026-12-15T07:11:33+99:99", false},
      {"2026-12-15T07:11:33+08:60", false}, {"2026-12-15T07:11:33+1:2", false},
      {"2026-12-15T07:11:33+08", false},    {"2026-02-30T00:00:00Z", false},
      {"2025-02-29T00:00:00Z", false},      {"0000-01-01T00:00:00Z", false},
      {"2026-12-15T24:00:00Z", false},      {"2026-12-15T07:11:33", false},
      {"2026-12-15T07:11:33Zjunk", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    Answer a = api().put(path, {{"publishedAt", c.time}}, admin);
    if (c.taken) {
      EXPECT_EQ(a.status, 200) << a.raw;
    } else {
      expect_error(a, 400, "发布时间（publishedAt）应为 ISO 时间");
    }
  }
}

TEST_F(InputBoundsTest, BooleansAreTrueFalseZeroOrOne) {
  std::string admin = api().login(kAdminPhone, "admin");
  auto version = [&](const json& force) {
    return api().post("/api/version/versions",
                      {{"platform", "android"},
                       {"versionName", "9.9.9"},
                       {"versionCode", 999},
                       {"downloadUrl", "https://example.com/app.apk"},
                       {"forceUpdate", force}},
                      admin);
  };
  const std::string versions = "SELECT COUNT(*) FROM app_versions";
  const std::string count = database().column(versions)[0];
  for (const json& bad : {json(4294967296LL), json(2), json(-1), json("true"), json(1.0)}) {
    SCOPED_TRACE(bad.dump());
    expect_error(version(bad), 400, "强制更新（forceUpdate）应为布尔值");
  }
  EXPECT_EQ(database().column(versions)[0], count);
  Answer one = version(1);
  ASSERT_EQ(one.status, 201) << one.raw;
  EXPECT_EQ(one.body["data"]["forceUpdate"], true) << one.raw;
}

}  // namespace
}  // namespace lumora::test
