// Provider keys: sealed at rest, masked in lists, in clear only to their owner.
#include <sys/stat.h>

#include "ai_stand_in.hpp"
#include "fixture.hpp"

namespace lumora::test {
namespace {

constexpr const char* kTencentKey = "sk-tencent-CLEARTEXT-0123456789";
constexpr const char* kAlibabaKey = "sk-dashscope-CLEARTEXT-9876543210";

class AiKeysTest : public PlatformTest {
 protected:
  void SetUp() override { start(provider.env()); }

  std::int64_t add(const std::string& token, const std::string& provider_name,
                   const std::string& key) {
    Answer a = api().post(
        "/api/ai-config/keys",
        {{"provider", provider_name}, {"apiKey", key}, {"secretKey", key}, {"isSecondary", false}},
        token);
    EXPECT_EQ(a.status, 200) << a.raw;
    EXPECT_EQ(a.body["success"], true) << a.raw;
    return a.body["data"].value("id", std::int64_t{0});
  }

  json list(const std::string& token, bool raw = false) {
    Answer a = api().get(raw ? "/api/ai-config/keys?raw=1" : "/api/ai-config/keys", token);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  }

  ProviderStandIn provider;
};

TEST_F(AiKeysTest, KeysAreMaskedSealedAtRestAndOnlyTheirOwnerReachesThem) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");
  std::int64_t tencent = add(owner, "tokenhub", kTencentKey);
  add(owner, "dashscope", kAlibabaKey);

  json entries = list(owner);
  ASSERT_EQ(entries.size(), 2u) << entries;
  EXPECT_EQ(entries[0]["provider"], "tokenhub");
  EXPECT_EQ(entries[0]["providerName"], "腾讯云TokenHub");
  EXPECT_EQ(entries[0]["apiKey"], "sk-t****6789");
  EXPECT_EQ(entries[0]["status"], "active");
  EXPECT_EQ(entries[0]["isPrimary"], true);  // the first key serves as primary
  EXPECT_EQ(entries[1]["providerName"], "阿里云百炼 (DashScope)");
  EXPECT_EQ(entries[1]["isPrimary"], false);
  EXPECT_EQ(entries.dump().find("CLEARTEXT"), std::string::npos) << entries;

  json raw = list(owner, true);
  ASSERT_EQ(raw.size(), 2u) << raw;
  EXPECT_EQ(raw[0]["provider"], "tencent");
  EXPECT_EQ(raw[1]["provider"], "alibaba");
  EXPECT_EQ(raw[0]["apiKey"], kTencentKey);
  EXPECT_EQ(raw[1]["apiKey"], kAlibabaKey);

  // Another customer sees none of them and reaches none by id.
  EXPECT_TRUE(list(other).empty());
  EXPECT_TRUE(list(other, true).empty());
  std::string path = "/api/ai-config/keys/" + std::to_string(tencent);
  expect_error(api().post(path + "/test", json::object(), other), 404);
  expect_error(api().get(path + "/balance", other), 404);
  expect_error(api().post(path + "/set-secondary", json::object(), other), 404);
  expect_error(api().del(path, other), 404);
  expect_error(api().get("/api/ai-config/keys?raw=1"), 401);
  EXPECT_EQ(list(owner, true).size(), 2u);
  EXPECT_TRUE(provider.seen().empty()) << "no provider call for another customer's key";

  // Neither the database (with its write-ahead log, live and after shutdown) nor the key
  // file holds a clear key.
  auto expect_no_clear_key = [&] {
    for (const char* name : {"platform.db", "platform.db-wal", "provider-keys.key"}) {
      std::string bytes = file_bytes(data_dir() / name);
      EXPECT_EQ(bytes.find("CLEARTEXT"), std::string::npos) << name;
    }
  };
  expect_no_clear_key();
  stop();
  expect_no_clear_key();
  struct stat info {};
  ASSERT_EQ(::stat((data_dir() / "provider-keys.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);

  // The same key file opens them again after a restart.
  start(provider.env());
  owner = api().login(kCustomerPhone, "user");
  EXPECT_EQ(list(owner, true)[0]["apiKey"], kTencentKey);
}

TEST_F(AiKeysTest, AddRefusesBadInput) {
  std::string token = api().login(kCustomerPhone, "user");
  add(token, "volcano", "ark-existing-key-123");
  struct Case {
    json body;
    const char* message;
  };
  const Case cases[] = {
      {{{"apiKey", "k-123456789"}}, "服务商"},
      {{{"provider", "openai"}, {"apiKey", "k-123456789"}}, "不支持的服务商"},
      {{{"provider", "dashscope"}, {"apiKey", "   "}}, "API Key"},
      {{{"provider", "dashscope"}, {"apiKey", "sk-abc\r\nX-Injected: 1"}}, "API Key 格式不正确"},
      {{{"provider", "dashscope"}, {"apiKey", "密钥密钥密钥"}}, "API Key 格式不正确"},
      {{{"provider", "ark"}, {"apiKey", "ark-existing-key-123"}}, "已添加"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump());
    expect_error(api().post("/api/ai-config/keys", c.body, token), 400, c.message);
  }
  EXPECT_EQ(list(token).size(), 1u);
}

TEST_F(AiKeysTest, PrimaryAndBackupChoicesDecideWhichKeyTheEngineGets) {
  std::string token = api().login(kCustomerPhone, "user");
  std::int64_t first = add(token, "dashscope", "sk-first-000000000001");
  std::int64_t second = add(token, "dashscope", "sk-second-00000000002");
  std::int64_t third = add(token, "tokenhub", "sk-third-000000000003");
  auto path = [](std::int64_t id) { return "/api/ai-config/keys/" + std::to_string(id); };
  auto flags = [&] {
    std::map<std::int64_t, std::pair<bool, bool>> out;
    for (const auto& e : list(token)) out[e["id"]] = {e["isPrimary"], e["isSecondary"]};
    return out;
  };

  Answer a = api().post(path(second) + "/set-secondary", json::object(), token);
  EXPECT_EQ(a.body["success"], true) << a.raw;
  EXPECT_EQ(flags()[second], std::make_pair(false, true));
  // A primary cannot become the backup: there would be no primary left.
  expect_error(api().post(path(first) + "/set-secondary", json::object(), token), 400);

  a = api().post(path(second) + "/set-primary", json::object(), token);
  EXPECT_EQ(a.body["success"], true) << a.raw;
  auto now = flags();
  EXPECT_EQ(now[first], std::make_pair(false, false));
  EXPECT_EQ(now[second], std::make_pair(true, false));
  // One key per provider for the engine, the chosen primary for DashScope.
  json raw = list(token, true);
  ASSERT_EQ(raw.size(), 2u) << raw;
  EXPECT_EQ(raw[0]["apiKey"], "sk-second-00000000002");
  EXPECT_EQ(raw[1]["apiKey"], "sk-third-000000000003");

  // Deleting the primary moves the backup up (else the oldest key).
  EXPECT_EQ(api().post(path(third) + "/set-secondary", json::object(), token).status, 200);
  EXPECT_EQ(api().del(path(second), token).status, 200);
  now = flags();
  EXPECT_EQ(now.size(), 2u);
  EXPECT_EQ(now[third], std::make_pair(true, false));
  EXPECT_EQ(now[first], std::make_pair(false, false));
}

TEST_F(AiKeysTest, TestAsksTheProviderAndBalanceIsUnsupported) {
  std::string token = api().login(kCustomerPhone, "user");
  std::int64_t good = add(token, "dashscope", "sk-good-key-00000001");
  std::int64_t rejected = add(token, "tokenhub", "sk-rejected-key-0002");
  auto path = [](std::int64_t id) { return "/api/ai-config/keys/" + std::to_string(id); };

  Answer a = api().post(path(good) + "/test", json::object(), token);
  EXPECT_EQ(a.body["success"], true) << a.raw;
  EXPECT_EQ(a.body["valid"], true) << a.raw;
  auto seen = provider.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].path, "/compatible-mode/v1/models");
  EXPECT_EQ(seen[0].authorization, "Bearer sk-good-key-00000001");

  a = api().post(path(rejected) + "/test", json::object(), token);
  EXPECT_EQ(a.body["success"], true) << a.raw;
  EXPECT_EQ(a.body["valid"], false) << a.raw;
  EXPECT_NE(a.body["message"].get<std::string>().find("401"), std::string::npos) << a.raw;
  EXPECT_EQ(provider.seen().back().path, "/v1/models");

  a = api().get(path(good) + "/balance", token);
  EXPECT_EQ(a.body["success"], true) << a.raw;
  EXPECT_TRUE(a.body["data"]["balance"].is_null()) << a.raw;
  EXPECT_FALSE(a.body["data"].contains("message")) << a.raw;
}

TEST(AiKeysUnreachable, TestReportsAProviderThatDoesNotAnswerAsInvalid) {
  TempDir tmp;
  // Port 1 on loopback: nothing listens there.
  PlatformProcess server(tmp.path() / "data", {{"LUMORA_VOLCANO_ORIGIN", "http://127.0.0.1:1"}});
  Api api(server);
  std::string token = api.login(kCustomerPhone, "user");
  Answer added =
      api.post("/api/ai-config/keys", {{"provider", "volcano"}, {"apiKey", "ark-key-0001"}}, token);
  ASSERT_EQ(added.status, 200) << added.raw;
  Answer a = api.post("/api/ai-config/keys/" + added.body["data"]["id"].dump() + "/test",
                      json::object(), token);
  EXPECT_EQ(a.body["success"], true) << a.raw;
  EXPECT_EQ(a.body["valid"], false) << a.raw;
}

}  // namespace
}  // namespace lumora::test
