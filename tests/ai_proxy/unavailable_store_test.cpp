// The AI commands without a reachable Secret Service.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ai_proxy/commands.hpp"
#include "stand_in_server.hpp"

namespace lumora::ai_proxy {
namespace {

// No Secret Service reachable (as on a machine without a D-Bus session): reading and
// writing fail quietly and the command goes on with AI_API_KEY.
TEST(UnavailableCredentialStore, IsSkippedSilently) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus", 1);
  CredentialStore& store = system_credential_store();
  EXPECT_FALSE(store.read("com.lumora.desktop", "provider:volcano"));
  EXPECT_FALSE(store.write("com.lumora.desktop", "provider:volcano", "sk"));

  testing::StandInServer server([](const auto&) {
    return testing::ScriptedReply{200, testing::completion_with("在")};
  });
  ProviderOrigins origins{server.origin(), server.origin(), server.origin()};
  AppState state{"volcano", "doubao", "sk-env",
                 *HttpClient::create({.total_timeout = kAiRequestTimeout})};
  ChatPayload payload;
  payload.messages = {{"user", "在吗"}};
  auto response = ai_chat(state, store, origins, payload);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->script, "在");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer sk-env");
}

}  // namespace
}  // namespace lumora::ai_proxy
