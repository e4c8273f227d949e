// The platform's chat, image and visual-review calls, forwarded to the provider stand-in.
#include "ai_stand_in.hpp"
#include "fixture.hpp"

namespace lumora::test {
namespace {

class AiChatTest : public PlatformTest {
 protected:
  void SetUp() override {
    start(provider.env());
    token = api().login(kCustomerPhone, "user");
    // The demo workspace comes with usage history; these tests count only their own calls.
    database().exec("DELETE FROM token_usage");
  }

  std::int64_t add(const std::string& provider_name, const std::string& key) {
    Answer a =
        api().post("/api/ai-config/keys", {{"provider", provider_name}, {"apiKey", key}}, token);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"].value("id", std::int64_t{0});
  }

  std::vector<ProviderStandIn::Seen> calls_to(const std::string& suffix) {
    std::vector<ProviderStandIn::Seen> out;
    for (auto& s : provider.seen()) {
      if (s.path.size() >= suffix.size() && s.path.ends_with(suffix)) out.push_back(s);
    }
    return out;
  }

  ProviderStandIn provider;
  std::string token;
};

TEST_F(AiChatTest, ChatForwardsTheWholeConversationAndRecordsTokenUsage) {
  add("dashscope", "sk-alibaba-00000001");
  json messages = json::array({{{"role", "system"}, {"content", "你是商业顾问"}},
                               {{"role", "user"}, {"content", "第一个问题"}},
                               {{"role", "assistant"}, {"content", "第一个回答"}},
                               {{"role", "user"}, {"content", "第二个问题"}}});
  Answer a = api().post("/api/ai-chat/chat",
                        {{"messages", messages}, {"modelKey", "auto"}, {"stream", false}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["message"], "回答：第二个问题");
  EXPECT_EQ(a.body["data"]["modelName"], "Qwen 3.7 Plus");
  EXPECT_EQ(a.body["data"]["provider"], "alibaba");
  EXPECT_EQ(a.body["data"]["isFallback"], false);

  auto calls = calls_to("/chat/completions");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].path, "/compatible-mode/v1/chat/completions");
  EXPECT_EQ(calls[0].authorization, "Bearer sk-alibaba-00000001");
  EXPECT_EQ(calls[0].body["messages"], messages);
  EXPECT_EQ(calls[0].body["model"], "qwen3.7-plus");

  auto usage = database().column(
      "SELECT provider || '|' || provider_name || '|' || model || '|' || feature || '|' ||"
      " prompt_tokens || '|' || completion_tokens || '|' || total_tokens || '|' || success"
      " FROM token_usage");
  ASSERT_EQ(usage.size(), 1u);
  EXPECT_EQ(usage[0], "alibaba|阿里云百炼|qwen3.7-plus|chat|11|7|18|1");
  EXPECT_EQ(database().column("SELECT usage_count FROM provider_keys"),
            std::vector<std::string>{"1"});
}

TEST_F(AiChatTest, AProviderErrorFallsBackToTheBackupKey) {
  std::int64_t primary = add("dashscope", "sk-broken-primary-01");
  std::int64_t backup = add("volcano", "ark-backup-key-0002");
  ASSERT_EQ(api()
                .post("/api/ai-config/keys/" + std::to_string(backup) + "/set-secondary",
                      json::object(), token)
                .status,
            200);

  Answer a =
      api().post("/api/ai-chat/chat",
                 {{"messages", json::array({{{"role", "user"}, {"content", "你好"}}})}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["message"], "回答：你好");
  EXPECT_EQ(a.body["data"]["provider"], "volcano");
  EXPECT_EQ(a.body["data"]["isFallback"], true);
  auto calls = calls_to("/chat/completions");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].authorization, "Bearer sk-broken-primary-01");
  EXPECT_EQ(calls[1].path, "/api/v3/chat/completions");

  EXPECT_EQ(database().column("SELECT provider || ':' || success FROM token_usage ORDER BY id"),
            (std::vector<std::string>{"alibaba:0", "volcano:1"}));
  EXPECT_EQ(database().column("SELECT fail_count FROM provider_keys WHERE id = " +
                              std::to_string(primary)),
            std::vector<std::string>{"1"});
}

TEST_F(AiChatTest, ModelChoiceAndProviderPreferenceChooseTheKeyFirstTried) {
  add("tokenhub", "sk-tencent-primary-1");
  add("dashscope", "sk-alibaba-other-02");
  struct Case {
    json extra;
    const char* path;
    const char* model;
  };
  const Case cases[] = {
      {json::object(), "/v1/chat/completions", "deepseek-v4-pro-202606"},
      {{{"modelKey", "qwen_turbo"}}, "/compatible-mode/v1/chat/completions", "qwen-turbo"},
      {{{"preferProvider", "aliyun"}}, "/compatible-mode/v1/chat/completions", "qwen3.7-plus"},
      {{{"modelKey", "kimi_k2"}}, "/v1/chat/completions", "kimi-k3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra.dump());
    json body = {{"messages", json::array({{{"role", "user"}, {"content", "问"}}})}};
    body.update(c.extra);
    Answer a = api().post("/api/ai-chat/chat", body, token);
    ASSERT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["data"]["isFallback"], false);
    auto last = calls_to("/chat/completions").back();
    EXPECT_EQ(last.path, c.path);
    EXPECT_EQ(last.body["model"], c.model);
  }
  // A model served only by a provider without a key falls back to the keys there are.
  Answer a = api().post("/api/ai-chat/chat",
                        {{"messages", json::array({{{"role", "user"}, {"content", "问"}}})},
                         {"modelKey", "hunyuan_instruct"}},
                        token);
  EXPECT_EQ(a.body["data"]["provider"], "tencent") << a.raw;
}

TEST_F(AiChatTest, RefusesWithoutKeysOrWithBadInput) {
  json ok_messages = json::array({{{"role", "user"}, {"content", "你好"}}});
  expect_error(api().post("/api/ai-chat/chat", {{"messages", ok_messages}}, token), 400,
               "尚未配置可用的 AI 服务商 API Key");
  expect_error(api().post("/api/ai-chat/image", {{"prompt", "一只猫"}}, token), 400,
               "尚未配置可用的 AI 服务商 API Key");
  add("dashscope", "sk-alibaba-00000001");
  struct Case {
    const char* path;
    json body;
    const char* message;
  };
  const Case cases[] = {
      {"/api/ai-chat/chat", {{"messages", json::array()}}, "messages 不能为空"},
      {"/api/ai-chat/chat",
       {{"messages", json::array({{{"role", "tool"}, {"content", "x"}}})}},
       "不支持的消息角色: tool"},
      {"/api/ai-chat/chat",
       {{"messages", ok_messages}, {"modelKey", "gpt-9"}},
       "不支持的模型: gpt-9"},
      {"/api/ai-chat/image", {{"prompt", "猫"}, {"size", "big"}}, "图片尺寸无效: big"},
      {"/api/ai-chat/image", {{"prompt", "猫"}, {"n", 9}}, "图片数量需在 1 到 4 之间"},
      {"/api/ai-chat/vision-review",
       {{"images", json::array({"a", "b", "c", "d", "e", "f", "g"})}},
       "一次最多复核 6 张图片"},
      {"/api/ai-chat/vision-review",
       {{"images", json::array({"/uploads/1/x.png"})}},
       "图片地址无效或无权访问: /uploads/1/x.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    expect_error(api().post(c.path, c.body, token), 400, c.message);
  }
  EXPECT_TRUE(provider.seen().empty());
  // Every provider failing is a clear failure, not an empty success.
  database().exec("DELETE FROM provider_keys");
  add("ark", "ark-broken-key-0001");
  // The customer reads a fixed text; what the provider wrote stays in the server's log.
  Answer broken = api().post("/api/ai-chat/chat", {{"messages", ok_messages}}, token);
  expect_error(broken, 502, "调用失败（HTTP 500）：服务暂时不可用");
  EXPECT_EQ(broken.raw.find("upstream overloaded"), std::string::npos) << broken.raw;
}

TEST_F(AiChatTest, ImageAnswersAddressesAndStoresInlinePictures) {
  add("tokenhub", "sk-tencent-00000001");
  Answer a = api().post("/api/ai-chat/image",
                        {{"prompt", "一只猫"}, {"size", "1024x1024"}, {"n", 1}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["urls"], json::array({"https://img.example/one.png"}));
  EXPECT_EQ(a.body["data"]["provider"], "tencent");
  EXPECT_EQ(a.body["data"]["model"], "hy-image-v3.0");
  auto call = calls_to("/images/generations").back();
  EXPECT_EQ(call.body["prompt"], "一只猫");
  EXPECT_EQ(call.body["size"], "1024x1024");
  EXPECT_EQ(database().column("SELECT feature FROM token_usage"),
            std::vector<std::string>{"image"});

  // DashScope speaks its own format: the size with "*", pictures under output.choices.
  std::int64_t alibaba = add("aliyun", "sk-alibaba-00000002");
  ASSERT_EQ(api()
                .post("/api/ai-config/keys/" + std::to_string(alibaba) + "/set-primary",
                      json::object(), token)
                .status,
            200);
  a = api().post("/api/ai-chat/image", {{"prompt", "一只鸟"}, {"size", "720x1280"}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["urls"], json::array({"https://img.example/aly.png"}));
  EXPECT_EQ(a.body["data"]["model"], "qwen-image-max");
  call = provider.seen().back();
  EXPECT_EQ(call.path, "/api/v1/services/aigc/multimodal-generation/generation");
  EXPECT_EQ(call.body["parameters"]["size"], "720*1280");
  EXPECT_EQ(call.body["input"]["messages"][0]["content"][0]["text"], "一只鸟");
  database().exec("DELETE FROM provider_keys WHERE id = " + std::to_string(alibaba));

  // A picture sent inline becomes the caller's upload.
  provider.image_answer(
      R"({"data":[{"b64_json":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg=="}]})");
  a = api().post("/api/ai-chat/image", {{"prompt", "一只狗"}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  std::string url = a.body["data"]["urls"][0];
  EXPECT_EQ(url.rfind("/uploads/", 0), 0u) << url;
  auto got = api().raw().Get(url);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(got->body.substr(1, 3), "PNG");
}

TEST_F(AiChatTest, VisionReviewSendsOwnUploadsInlineAndReportsTheCount) {
  add("dashscope", "sk-alibaba-00000001");
  std::string png("\x89PNG\r\n\x1a\n-pixels-");
  auto res = api().raw().Post("/api/upload", bearer(token),
                              httplib::MultipartFormDataItems{{"file", png, "a.png", "image/png"}});
  ASSERT_TRUE(res);
  std::string own = json::parse(res->body)["data"]["url"];

  Answer a = api().post("/api/ai-chat/vision-review",
                        {{"images", json::array({own, "https://img.example/b.jpg"})}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["reviewed"], 2);
  EXPECT_EQ(a.body["data"]["report"], "回答：[图片复核]");
  auto call = calls_to("/chat/completions").back();
  EXPECT_EQ(call.body["model"], "qwen-vl-max");
  const json& parts = call.body["messages"][0]["content"];
  ASSERT_EQ(parts.size(), 3u) << parts;
  EXPECT_EQ(parts[1]["image_url"]["url"].get<std::string>().rfind("data:image/png;base64,", 0), 0u);
  EXPECT_EQ(parts[2]["image_url"]["url"], "https://img.example/b.jpg");

  // Another customer's upload is not read for them.
  std::string other = api().login(kDirectCustomerPhone, "user");
  api().post("/api/ai-config/keys", {{"provider", "dashscope"}, {"apiKey", "sk-other-0000001"}},
             other);
  expect_error(api().post("/api/ai-chat/vision-review", {{"images", json::array({own})}}, other),
               400);
}

// A provider's answer is outside input too: one nested far too deep is no answer, not a crash.
TEST_F(AiChatTest, ADeeplyNestedProviderAnswerIsRefusedAndTheServerKeepsServing) {
  add("tokenhub", "sk-tencent-00000001");
  provider.image_answer(R"({"data":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
  Answer a = api().post("/api/ai-chat/image", {{"prompt", "一只猫"}}, token);
  EXPECT_GE(a.status, 400) << a.raw.substr(0, 300);
  EXPECT_LT(a.status, 600) << a.raw.substr(0, 300);
  EXPECT_EQ(api().get("/api/auth/me", token).status, 200);
}

}  // namespace
}  // namespace lumora::test
