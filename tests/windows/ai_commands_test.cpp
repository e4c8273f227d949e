// The AI commands with the Windows Credential Manager as their store: the key that was used
// is written back under com.lumora.desktop / provider:<name> and answers first afterwards.
#include <gtest/gtest.h>

#include <random>

#include "../ai_proxy/stand_in_server.hpp"
#include "ai_proxy/commands.hpp"
#include "lib/build_settings.hpp"
#include "platform/windows/credential_store_wincred.hpp"

namespace lumora::ai_proxy {
namespace {

using lumora::testing::ScriptedReply;
using lumora::testing::StandInServer;

// Runs the chat command against a loopback server but with the real credential store. Entries
// there outlive the process, so each name used is listed in providers and removed in TearDown.
class WindowsAiCommands : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& p : providers)
      EXPECT_TRUE(store.remove(settings::kIdentifier, credential_account(p)));
  }
  // A provider name of this test's own, so no other test's entry answers.
  std::string provider(const char* base) {
    // The random suffix keeps runs apart, and the name is listed before any key can be stored
    // under it.
    providers.push_back(std::string(base) + "-" + std::to_string(std::random_device{}()));
    return providers.back();
  }
  AppState state(std::string name, std::optional<std::string> key) {
    return AppState{std::move(name), "m", std::move(key),
                    *HttpClient::create({.total_timeout = kAiRequestTimeout})};
  }
  // No entry and a failed read both return nullopt, but a failed read also fails the test.
  std::optional<std::string> stored(const std::string& name) {
    auto secret = store.read(settings::kIdentifier, credential_account(name));
    EXPECT_TRUE(secret) << secret.error();
    return secret ? *secret : std::nullopt;
  }
  static ChatPayload chat() {
    ChatPayload payload;
    payload.messages = {{"user", "你好"}};
    return payload;
  }

  StandInServer server{[](const auto&) {
    return ScriptedReply{200, testing::completion_with("好的")};
  }};
  ProviderOrigins origins{server.origin(), server.origin(), server.origin()};
  WindowsCredentialStore store;
  std::vector<std::string> providers;
};

TEST_F(WindowsAiCommands, TheEnvironmentKeyIsStoredAndThenTheStoredKeyWins) {
  const std::string name = provider("volcano");
  ASSERT_TRUE(ai_chat(state(name, "sk-env-1"), system_credential_store(), origins, chat()));
  EXPECT_EQ(stored(name), "sk-env-1");
  ASSERT_TRUE(ai_chat(state(name, "sk-env-2"), system_credential_store(), origins, chat()));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second call offered sk-env-2, yet the key stored by the first call was sent.
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer sk-env-1");
  EXPECT_EQ(stored(name), "sk-env-1");
}

TEST_F(WindowsAiCommands, ProvidersThatDifferOnlyInCaseKeepTheirOwnKeys) {
  const std::string lower = provider("alibaba");
  std::string upper = lower;
  upper[0] = 'A';
  // This name was not made by provider(), so it has to be listed by hand for TearDown.
  providers.push_back(upper);
  // The state holds no key, so each key comes from the payload. Both are written before either is
  // read; if the names shared an entry, the lower one would return sk-upper.
  for (const auto& [name, key] : {std::pair{lower, "sk-lower"}, std::pair{upper, "sk-upper"}}) {
    auto payload = chat();
    payload.provider = name;
    payload.api_key = key;
    ASSERT_TRUE(
        ai_chat(state("aliyun", std::nullopt), system_credential_store(), origins, payload));
  }
  EXPECT_EQ(stored(lower), "sk-lower");
  EXPECT_EQ(stored(upper), "sk-upper");
}

}  // namespace
}  // namespace lumora::ai_proxy
