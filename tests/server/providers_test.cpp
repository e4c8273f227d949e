// The administrators' AI provider registry, how platform calls of customers without own keys
// pick a provider from it, and the usage statistics every call feeds.
#include <atomic>
#include <thread>

#include "ai_stand_in.hpp"
#include "fixture.hpp"

namespace lumora::test {
namespace {

constexpr const char* kBase = "/api/admin/api-providers";
// The refusal a customer reads, with status 400, when no provider can serve the call.
constexpr const char* kNoKey = "尚未配置可用的 AI 服务商 API Key";

class ProvidersTest : public PlatformTest {
 protected:
  void SetUp() override {
    auto env = provider.env();
    // Round prices for the stand-in's models, so the statistics' figures are exact.
    env["LUMORA_AI_PRICES"] = R"({"stand-in-chat": [2, 4], "stand-in-image": [0, 0, 0.3]})";
    start(env);
    admin_token = api().login(kAdminPhone, "admin");
    // This customer begins without a key of their own, so their calls go to the registry until a
    // test saves one.
    customer_token = api().login(kDirectCustomerPhone, "user");
  }

  // Every administrator answer passes here, so a test can check none carries a key.
  Answer admin(const std::string& method, const std::string& path, const json& body = nullptr) {
    // A method not listed here leaves the empty Answer with status 0. The body is used by POST and
    // PUT alone.
    Answer a;
    if (method == "GET") a = api().get(path, admin_token);
    if (method == "POST") a = api().post(path, body, admin_token);
    if (method == "PUT") a = api().put(path, body, admin_token);
    if (method == "DELETE") a = api().del(path, admin_token);
    if (method == "PATCH") a = patch(path, admin_token);
    // Refusals are kept as well as successes, so a key echoed in an error text would also be
    // found.
    admin_bodies.push_back(a.raw);
    return a;
  }
  Answer patch(const std::string& path, const std::string& token) {
    // Api has no PATCH helper, so this goes through its raw client. The token is a parameter
    // because the role test also calls it as other users, and those answers are not collected.
    return to_answer(api().raw().Patch(path, bearer(token), std::string("{}"), "application/json"));
  }

  std::int64_t create(json body) {
    Answer a = admin("POST", std::string(kBase) + "/providers", body);
    EXPECT_EQ(a.status, 201) << a.raw;
    // An answer whose data has no id gives 0; the failed status check above has then already
    // marked the test.
    return a.body["data"].value("id", std::int64_t{0});
  }
  json chat_provider(const std::string& name, const std::string& key, int priority) {
    return {{"name", name},
            {"type", "deepseek"},
            {"baseUrl", provider.origin() + "/v1"},
            {"model", "stand-in-chat"},
            {"apiKey", key},
            {"priority", priority}};
  }
  std::string path_of(std::int64_t id) {
    return std::string(kBase) + "/providers/" + std::to_string(id);
  }

  Answer chat(const std::string& text = "你好") {
    return api().post("/api/ai-chat/chat",
                      {{"messages", json::array({{{"role", "user"}, {"content", text}}})}},
                      customer_token);
  }
  // The bearer header of the stand-in's last chat request.
  std::string last_bearer() {
    auto seen = provider.seen();
    return seen.empty() ? "" : seen.back().authorization;
  }

  void expect_no_key_anywhere(const std::string& key) {
    // Only answers collected so far are searched, so call this after the steps under test. The key
    // is pasted into the SQL below and must not contain a single quote.
    for (const auto& body : admin_bodies) EXPECT_EQ(body.find(key), std::string::npos) << body;
    // The column should hold the key sealed; finding the plain text in it would mean it was stored
    // as typed.
    EXPECT_TRUE(
        database()
            .column("SELECT id FROM ai_providers WHERE instr(api_key_sealed, '" + key + "') > 0")
            .empty());
    EXPECT_TRUE(database()
                    .column("SELECT id FROM operation_logs WHERE instr(target || detail, '" + key +
                            "') > 0")
                    .empty());
  }

  ProviderStandIn provider;
  std::string admin_token;
  std::string customer_token;
  std::vector<std::string> admin_bodies;
};

TEST_F(ProvidersTest, OnlyAdministratorsReachTheRegistry) {
  // The routes with an id need an existing row, so that the administrator's calls can succeed.
  std::int64_t id = create(chat_provider("角色测试", "sk-roles-000000001", 100));
  std::string agent = api().login(kAgentPhone, "agent");
  struct Route {
    std::string method, path;
    int admin_status;
  };
  // Order matters: DELETE stands last because it removes the row that PUT and PATCH use.
  const Route routes[] = {
      {"GET", std::string(kBase) + "/categories-list", 200},
      {"GET", std::string(kBase) + "/types", 200},
      {"GET", std::string(kBase) + "/providers", 200},
      {"GET", std::string(kBase) + "/usage", 200},
      {"POST", std::string(kBase) + "/providers", 201},
      {"PUT", path_of(id), 200},
      {"PATCH", path_of(id) + "/toggle", 200},
      {"DELETE", path_of(id), 200},
  };
  // The body is valid for both POST and PUT, so a refusal can only come from the caller's role.
  json body = {{"name", "角色测试 2"}, {"type", "openai"}};
  for (const auto& r : routes) {
    SCOPED_TRACE(r.method + " " + r.path);
    // The refused callers go first. The administrator's DELETE still answers 200 afterwards, which
    // shows that none of their DELETE requests removed the row.
    for (const std::string& token : {agent, customer_token, std::string()}) {
      Answer a;
      if (r.method == "GET") a = api().get(r.path, token);
      if (r.method == "POST") a = api().post(r.path, body, token);
      if (r.method == "PUT") a = api().put(r.path, body, token);
      if (r.method == "PATCH") a = patch(r.path, token);
      if (r.method == "DELETE") a = api().del(r.path, token);
      // A missing token means not signed in (401); a valid token of the wrong role means forbidden
      // (403).
      expect_error(a, token.empty() ? 401 : 403);
    }
    Answer a = admin(r.method, r.path, body);
    EXPECT_EQ(a.status, r.admin_status) << a.raw;
  }

  Answer categories = admin("GET", std::string(kBase) + "/categories-list");
  std::vector<std::string> keys;
  for (const auto& c : categories.body["data"]) keys.push_back(c["key"]);
  // Comparing vectors checks the order of the categories as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"llm", "image", "video", "speech", "digital_human",
                                            "aggregator", "other"}));
  Answer types = admin("GET", std::string(kBase) + "/types");
  // The count is exact, so adding or removing a type on the server means changing it here.
  EXPECT_EQ(types.body["data"].size(), 53u);
  EXPECT_EQ(types.body["data"][0],
            (json{{"code", "tokenhub"}, {"label", "腾讯云 TokenHub"}, {"category", "aggregator"}}));
  EXPECT_EQ(types.body["data"].back()["code"], "custom");
}

TEST_F(ProvidersTest, AKeyIsWriteOnlyAndAnUpdateWithoutOneKeepsIt) {
  const std::string first = "sk-registry-first-7a1c9e";
  std::int64_t id = create(chat_provider("深度求索主通道", first, 100));

  Answer list = admin("GET", std::string(kBase) + "/providers");
  json mine;
  // The list also holds providers this test did not create, so the row is found by id. Without a
  // match `mine` stays null and the assertion below stops the test.
  for (const auto& p : list.body["data"]) {
    if (p["id"] == id) mine = p;
  }
  ASSERT_TRUE(mine.is_object()) << list.raw;
  EXPECT_EQ(mine["hasApiKey"], true);
  EXPECT_FALSE(mine.contains("apiKey"));
  // The request sent neither the category nor the three flags below, so these values are derived
  // or defaults.
  EXPECT_EQ(mine["category"], "llm");
  EXPECT_EQ(mine["enabled"], true);
  EXPECT_EQ(mine["clientVisible"], true);
  EXPECT_EQ(mine["isDefault"], false);
  EXPECT_EQ(mine["priority"], 100);

  // Neither a missing nor an empty key changes the stored one.
  Answer renamed = admin("PUT", path_of(id), {{"name", "深度求索"}, {"remark", "主用"}});
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["data"]["hasApiKey"], true);
  ASSERT_EQ(admin("PUT", path_of(id), {{"apiKey", ""}, {"priority", 90}}).status, 200);

  Answer a = chat("第一问");
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["message"], "回答：第一问");
  EXPECT_EQ(a.body["data"]["provider"], "deepseek");
  EXPECT_EQ(a.body["data"]["providerName"], "深度求索");
  auto seen = provider.seen();
  ASSERT_EQ(seen.size(), 1u);
  // The server appends /chat/completions to the saved base address, which already ends in /v1.
  EXPECT_EQ(seen[0].path, "/v1/chat/completions");
  EXPECT_EQ(seen[0].authorization, "Bearer " + first);
  EXPECT_EQ(seen[0].body["model"], "stand-in-chat");

  const std::string second = "sk-registry-second-52d0b8";
  ASSERT_EQ(admin("PUT", path_of(id), {{"apiKey", second}}).status, 200);
  // The new key must apply to the very next call, with the server still running.
  ASSERT_EQ(chat().status, 200);
  EXPECT_EQ(last_bearer(), "Bearer " + second);

  // One creation and three updates leave four rows. The first update changed the name and is
  // logged under the new one; the LIKE prefix matches both names.
  EXPECT_EQ(database().column("SELECT action || ' ' || target FROM operation_logs WHERE target"
                              " LIKE 'AI 服务商 深度求索%' ORDER BY id"),
            (std::vector<std::string>{"创建 AI 服务商 深度求索主通道", "更新 AI 服务商 深度求索",
                                      "更新 AI 服务商 深度求索", "更新 AI 服务商 深度求索"}));
  // Searched at the end, when the answers to all changes have been collected; the replaced key
  // must not remain either.
  expect_no_key_anywhere(first);
  expect_no_key_anywhere(second);
}

TEST_F(ProvidersTest, CallsTakeTheFirstEnabledProviderByPriorityThenDefault) {
  // A smaller number is asked first: 20 wins over 50, although the provider with 50 was created
  // earlier.
  std::int64_t low = create(chat_provider("备用", "sk-priority-low-000001", 50));
  std::int64_t high = create(chat_provider("首选", "sk-priority-high-00002", 20));
  ASSERT_EQ(chat().status, 200);
  EXPECT_EQ(last_bearer(), "Bearer sk-priority-high-00002");

  // The same priority as the provider with 20, so only isDefault can decide between the two.
  json tie = chat_provider("默认", "sk-priority-default-03", 20);
  tie["isDefault"] = true;
  std::int64_t chosen = create(tie);
  ASSERT_EQ(chat().status, 200);
  EXPECT_EQ(last_bearer(), "Bearer sk-priority-default-03");
  // One default per category: the seeded one gave way.
  EXPECT_EQ(database().column("SELECT name FROM ai_providers WHERE is_default = 1 AND"
                              " category = 'llm'"),
            std::vector<std::string>{"默认"});

  // An image provider never serves chat, however high it stands.
  create({{"name", "绘图"},
          {"type", "openai-dalle"},
          {"baseUrl", provider.origin() + "/v1"},
          {"apiKey", "sk-image-only-000004"},
          {"priority", 1}});

  struct Step {
    std::int64_t toggled;
    const char* message;
    const char* bearer;  // null: the call is refused
  };
  // The steps build on each other, as each provider stays off. Without the default the other one
  // at 20 serves, then the one at 50, then none, so the order cannot be changed.
  const Step steps[] = {
      {chosen, "默认 已停用", "Bearer sk-priority-high-00002"},
      {high, "首选 已停用", "Bearer sk-priority-low-000001"},
      {low, "备用 已停用", nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message);
    Answer t = admin("PATCH", path_of(step.toggled) + "/toggle");
    ASSERT_EQ(t.status, 200) << t.raw;
    EXPECT_EQ(t.body["message"], step.message);
    EXPECT_EQ(t.body["data"]["enabled"], false);
    std::size_t before = provider.seen().size();
    Answer a = chat();
    if (step.bearer) {
      ASSERT_EQ(a.status, 200) << a.raw;
      EXPECT_EQ(last_bearer(), step.bearer);
    } else {
      expect_error(a, 400, kNoKey);
      EXPECT_EQ(provider.seen().size(), before);
    }
  }
  Answer back = admin("PATCH", path_of(low) + "/toggle");
  EXPECT_EQ(back.body["message"], "备用 已启用");
  // The log has its own words for the toggle: switching off is recorded as 冻结 and switching on as
  // 启用.
  EXPECT_EQ(database().column("SELECT action FROM operation_logs WHERE target = 'AI 服务商 备用'"
                              " ORDER BY id"),
            (std::vector<std::string>{"创建", "冻结", "启用"}));

  // A customer's own key still comes first.
  ASSERT_EQ(api()
                .post("/api/ai-config/keys", {{"provider", "dashscope"}, {"apiKey", "sk-own-001"}},
                      customer_token)
                .status,
            200);
  // The provider with priority 50 was enabled again above, so the registry could have served this
  // call. The customer's key must win anyway, and the path changes with its provider.
  ASSERT_EQ(chat().status, 200);
  EXPECT_EQ(last_bearer(), "Bearer sk-own-001");
  EXPECT_EQ(provider.seen().back().path, "/compatible-mode/v1/chat/completions");

  // A deleted provider is gone from the list and from the choice.
  ASSERT_EQ(admin("DELETE", path_of(low)).status, 200);
  // Deleting the same id twice answers 404, so the first call really removed it.
  expect_error(admin("DELETE", path_of(low)), 404, "服务商不存在");
  for (const char* key : {"sk-priority-low-000001", "sk-priority-high-00002",
                          "sk-priority-default-03", "sk-image-only-000004"}) {
    expect_no_key_anywhere(key);
  }
}

TEST_F(ProvidersTest, EveryCallIsRecordedAndTheStatisticsSumThem) {
  // Both usage tables are emptied so that the exact sums below count this test's calls alone.
  database().exec("DELETE FROM token_usage");
  database().exec("DELETE FROM usage_daily");
  create(chat_provider("主通道", "sk-usage-good-000001", 20));
  // Priority 10 puts this provider ahead of the working one at 20, so the chat call has to fail
  // here first.
  json broken = chat_provider("故障通道", "sk-broken-usage-0002", 10);
  broken["model"] = "stand-in-broken";
  create(broken);
  create({{"name", "绘图"},
          {"type", "openai-dalle"},
          {"baseUrl", provider.origin() + "/v1"},
          {"model", "stand-in-image"},
          {"apiKey", "sk-image-usage-00003"}});

  // The broken provider fails first; the call falls through to the next one.
  Answer a = chat("统计");
  ASSERT_EQ(a.status, 200) << a.raw;
  // The customer still gets a normal answer; this flag tells that a later provider gave it.
  EXPECT_EQ(a.body["data"]["isFallback"], true);
  Answer image = api().post("/api/ai-chat/image", {{"prompt", "一只猫"}}, customer_token);
  ASSERT_EQ(image.status, 200) << image.raw;
  EXPECT_EQ(image.body["data"]["urls"], json::array({"https://img.example/one.png"}));
  EXPECT_EQ(provider.seen().back().path, "/v1/images/generations");

  // Two customer calls make three rows, because the failed attempt is recorded too, with no tokens
  // and no cost. Latency varies from run to run, so only its sign is checked.
  EXPECT_EQ(
      database().column(
          "SELECT model || '|' || provider || '|' || provider_name || '|' || feature || '|' ||"
          " total_tokens || '|' || success || '|' || cost_micros || '|' ||"
          " (latency_ms >= 0) || '|' || (ai_provider_id IS NOT NULL) FROM token_usage"
          " ORDER BY id"),
      (std::vector<std::string>{"stand-in-broken|deepseek|故障通道|chat|0|0|0|1|1",
                                "stand-in-chat|deepseek|主通道|chat|18|1|50000|1|1",
                                "stand-in-image|openai-dalle|绘图|image|0|1|300000|1|1"}));

  Answer stats = admin("GET", std::string(kBase) + "/usage");
  ASSERT_EQ(stats.status, 200) << stats.raw;
  const json& data = stats.body["data"];
  // The failed attempt counts as a call. Costs of 50000 and 300000 micros make 0.35, and two
  // successes out of three give 66.7 after rounding to one decimal.
  EXPECT_EQ(data["stats"]["totalCalls"], 3);
  EXPECT_EQ(data["stats"]["totalTokens"], 18);
  EXPECT_DOUBLE_EQ(data["stats"]["totalCost"].get<double>(), 0.35);
  EXPECT_DOUBLE_EQ(data["stats"]["avgSuccessRate"].get<double>(), 66.7);

  // Keyed by model because the order of the rows is not part of the check.
  std::map<std::string, json> by_model;
  for (const auto& row : data["usage"]) by_model[row["modelName"]] = row;
  ASSERT_EQ(by_model.size(), 3u) << stats.raw;
  // Here "provider" is the display name, while the provider column of token_usage holds the type
  // code, deepseek.
  EXPECT_EQ(by_model["stand-in-chat"]["provider"], "主通道");
  EXPECT_EQ(by_model["stand-in-chat"]["totalCalls"], 1);
  EXPECT_EQ(by_model["stand-in-chat"]["successCalls"], 1);
  EXPECT_DOUBLE_EQ(by_model["stand-in-chat"]["totalCost"].get<double>(), 0.05);
  EXPECT_EQ(by_model["stand-in-broken"]["failedCalls"], 1);
  EXPECT_TRUE(by_model["stand-in-broken"]["avgLatency"].is_number_integer());
  EXPECT_TRUE(by_model["stand-in-image"]["lastCall"].is_string());

  // Seven days, oldest first, so today is the last entry. The oldest has no calls because the
  // tables were emptied.
  ASSERT_EQ(data["trendData"].size(), 7u);
  const json& today = data["trendData"].back();
  EXPECT_EQ(today["calls"], 3);
  EXPECT_EQ(today["tokens"], 18);
  EXPECT_DOUBLE_EQ(today["cost"].get<double>(), 0.35);
  EXPECT_EQ(data["trendData"][0]["calls"], 0);

  std::map<std::string, double> cost_of;
  // A provider whose only call failed is still listed, at cost 0.
  for (const auto& row : data["providerData"]) cost_of[row["name"]] = row["cost"];
  EXPECT_EQ(cost_of,
            (std::map<std::string, double>{{"主通道", 0.05}, {"绘图", 0.3}, {"故障通道", 0.0}}));
}

TEST_F(ProvidersTest, CommentTextsAskTheRegistryLikeEveryOtherCall) {
  std::string customer = api().login(kCustomerPhone, "user");
  // Both previews send the same request, so the difference between them comes from the provider
  // created in between.
  auto preview = [&] {
    return api().post("/api/comment-delivery/preview-script",
                      {{"platform", "douyin"}, {"topic", "新品"}}, customer);
  };
  // Nothing fits yet: the template rule writes the comment and no provider is asked.
  Answer ruled = preview();
  ASSERT_EQ(ruled.status, 200) << ruled.raw;
  EXPECT_EQ(ruled.body["data"]["byAi"], false);
  EXPECT_TRUE(provider.seen().empty());

  create(chat_provider("评论通道", "sk-comment-text-000001", 30));
  // Cleared after the first preview, so the single row expected below belongs to the second.
  database().exec("DELETE FROM token_usage");
  database().exec("DELETE FROM usage_daily");
  Answer a = preview();
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["data"]["byAi"], true);
  EXPECT_EQ(a.body["data"]["script"], "回答：主题：新品");
  EXPECT_EQ(last_bearer(), "Bearer sk-comment-text-000001");
  EXPECT_EQ(database().column("SELECT model || '|' || provider_name || '|' || feature || '|' ||"
                              " success FROM token_usage"),
            std::vector<std::string>{"stand-in-chat|评论通道|text|1"});
}

TEST_F(ProvidersTest, BadInputIsRefusedWithItsText) {
  // Without category and key this must still be accepted: the category comes from the type and
  // hasApiKey is false.
  std::int64_t id = create({{"name", "Kimi"}, {"type", "moonshot"}});
  Answer made = admin("GET", std::string(kBase) + "/providers");
  // Stays false when the row is missing from the list, so one check covers presence, category and
  // key.
  bool derived = false;
  for (const auto& p : made.body["data"]) {
    if (p["id"] == id) derived = p["category"] == "llm" && p["hasApiKey"] == false;
  }
  EXPECT_TRUE(derived) << made.raw;
  Answer given = admin("POST", std::string(kBase) + "/providers",
                       {{"name", "网关"}, {"type", "custom"}, {"category", "llm"}});
  EXPECT_EQ(given.body["data"]["category"], "llm") << given.raw;

  struct Case {
    json body;
    const char* message;
  };
  // Each body breaks one rule and is otherwise acceptable, so the message can be tied to that
  // rule. Keep new cases that way, or the order of the server's checks decides the result.
  const Case cases[] = {
      {{{"type", "openai"}}, "请输入服务商名称"},
      {{{"name", "x"}}, "请选择类型编码"},
      {{{"name", "x"}, {"type", "gpt-9"}}, "类型编码无效: gpt-9"},
      {{{"name", "x"}, {"type", "openai"}, {"category", "music"}}, "分类无效: music"},
      {{{"name", "x"}, {"type", "openai"}, {"baseUrl", "ftp://host/v1"}},
       "API Base URL 格式不正确"},
      {{{"name", "x"}, {"type", "openai"}, {"baseUrl", "https://a b/v1"}},
       "API Base URL 格式不正确"},
      {{{"name", "x"}, {"type", "openai"}, {"priority", -1}}, "优先级需为 0 到 9999 的整数"},
      {{{"name", "x"}, {"type", "openai"}, {"apiKey", "sk with space"}}, "API Key 格式不正确"},
      {{{"name", "x"}, {"type", "openai"}, {"enabled", "yes"}}, "总后台启用（enabled）应为布尔值"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    expect_error(admin("POST", std::string(kBase) + "/providers", c.body), 400, c.message);
  }
  // An update may leave the name out, but an empty one is refused, with a different text from the
  // one used at creation.
  expect_error(admin("PUT", path_of(id), {{"name", ""}}), 400, "服务商名称不能为空");
  // The body is valid, so the 404 comes from the unknown id.
  expect_error(admin("PUT", path_of(999999), {{"name", "x"}}), 404, "服务商不存在");
  expect_error(admin("PATCH", path_of(999999) + "/toggle"), 404, "服务商不存在");
}

// Something on this machine that is not a provider: it must never receive the key.
class InternalService {
 public:
  // The port is bound before the thread starts, so origin() is usable as soon as the constructor
  // returns. The pattern matches POST on every path, the method chat calls use, and each hit is
  // counted.
  InternalService() {
    server_.Post(R"(.*)", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.status = 500;
      res.set_content("internal-admin-secret: do not show", "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~InternalService() {
    // stop() makes listen_after_bind return; without it join() would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int hits() const { return hits_; }

 private:
  httplib::Server server_;
  int port_ = 0;
  // Atomic because the server's threads add to it while the test thread reads it.
  std::atomic<int> hits_{0};
  std::thread thread_;
};

TEST_F(ProvidersTest, BaseAddressesInsideThisNetworkAreRefusedWhenSavedAndWhenCalled) {
  InternalService internal;
  // Priority 1 puts this provider first, so the chat call at the end tries its address.
  std::int64_t id = create(chat_provider("网关", "sk-internal-guard-01", 1));
  const std::string https_only = "API Base URL 需为 https 地址（已配置的服务商地址除外）";
  const std::string inside = "API Base URL 不能指向本机或内部网络地址";
  struct Case {
    std::string base_url;
    std::string message;
  };
  const Case cases[] = {
      {internal.origin() + "/internal-admin", https_only},
      {"http://localhost:6379", https_only},
      {"http://169.254.169.254/latest/meta-data", https_only},
      {"https://169.254.169.254/latest", inside},
      {"https://10.0.0.1/v1", inside},
      {"https://[::1]:8443/v1", inside},
      {"https://localhost:6379", inside},
      {"https://127.0.0.1:" + internal.origin().substr(internal.origin().rfind(':') + 1), inside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base_url);
    json body = chat_provider("内网", "sk-internal-guard-02", 1);
    body["baseUrl"] = c.base_url;
    // The same address is tried on a new provider and on an existing one, since both ways of
    // saving must refuse it.
    expect_error(admin("POST", std::string(kBase) + "/providers", body), 400, c.message);
    expect_error(admin("PUT", path_of(id), {{"baseUrl", c.base_url}}), 400, c.message);
  }
  // The refused updates must leave the saved address as it was, and the refused creations must
  // leave no row.
  EXPECT_EQ(database().column("SELECT base_url FROM ai_providers WHERE name = '网关'"),
            std::vector<std::string>{provider.origin() + "/v1"});
  EXPECT_TRUE(database().column("SELECT id FROM ai_providers WHERE name = '内网'").empty());

  // An address stored before the rule (or by hand) is refused again when a call would use it,
  // and the customer reads a fixed text, never what the address answered.
  database().exec("UPDATE ai_providers SET base_url = '" + internal.origin() +
                  "/internal-admin' WHERE name = '网关'");
  Answer refused = chat();
  expect_error(refused, 502, "网关 的 API Base URL 不是可用的公网 https 地址，已拒绝调用");
  // No hits means the call was refused before any request went out, so the key was not sent to the
  // service either.
  EXPECT_EQ(internal.hits(), 0);
  EXPECT_EQ(refused.raw.find("internal-admin-secret"), std::string::npos) << refused.raw;
}

}  // namespace
}  // namespace lumora::test
