// What a request body may hold: nesting depth, and the stored members made from it.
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

}  // namespace
}  // namespace lumora::test
