// Runs inside with_keyring.sh: a private D-Bus session with an unlocked gnome-keyring,
// so every test starts from an empty store and the user's own keyring is never touched.
#include "ai_proxy/commands.hpp"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>

#include "ai_proxy/text.hpp"
#include "lib/build_settings.hpp"
#include "stand_in_server.hpp"

namespace lumora::ai_proxy {
namespace {

using Json = nlohmann::json;
using lumora::testing::RecordedRequest;
using lumora::testing::ScriptedReply;
using lumora::testing::StandInServer;

// Runs ai_chat and ai_generate_script end to end against local servers and the system credential
// store, checking both the returned record and what was sent. The fixture supplies an echoing
// server, its origins and the store; tests that need another reply start a server of their own and
// pass its origins instead. A key saved by one call is still in the store for the next, and the
// tests on key precedence depend on that.
const std::string kMissingKey(kMissingKeyError);

// Answers with the content of the last message, so concurrent callers can tell their answers apart.
ScriptedReply echo_last_message(const RecordedRequest& request) {
  // A conversation ending in "一" is answered with "回复:一".
  auto body = Json::parse(request.body);
  return {200, testing::completion_with("回复:" +
                                        body["messages"].back()["content"].get<std::string>())};
}

class AiCommands : public ::testing::Test {
 protected:
  // Declared before origins, because members are built in this order and origins asks the server
  // for its address.
  StandInServer server{echo_last_message};
  // All three origins lead to the same server, so a test tells the chosen provider by the request
  // path.
  ProviderOrigins origins{server.origin(), server.origin(), server.origin()};
  CredentialStore& store = system_credential_store();

  // The key argument plays the part of AI_API_KEY and is absent by default, so state() alone
  // offers no key to fall back on.
  AppState state(std::string provider = "aliyun", std::string model = "qwen-plus",
                 std::optional<std::string> key = std::nullopt) {
    return AppState{std::move(provider), std::move(model), std::move(key),
                    *HttpClient::create({.total_timeout = kAiRequestTimeout})};
  }

  // A failed read is reported as a test failure and then returned as nullopt. A successful read
  // that finds no key also gives nullopt, but without a failure.
  std::optional<std::string> stored(const std::string& provider) {
    auto secret = store.read(settings::kIdentifier, credential_account(provider));
    EXPECT_TRUE(secret) << secret.error();
    return secret ? *secret : std::nullopt;
  }

  static ChatPayload chat(std::string text = "你好") {
    ChatPayload payload;
    payload.messages = {{"user", std::move(text)}};
    return payload;
  }

  Json sent_body(size_t index = 0) {
    auto requests = server.requests();
    // ASSERT_GT cannot be used in a function that returns a value, so the check does not stop
    // here. The condition below keeps a short list from being indexed past its end and yields a
    // null Json instead.
    EXPECT_GT(requests.size(), index);
    return requests.size() > index ? Json::parse(requests[index].body) : Json();
  }
};

TEST_F(AiCommands, ChatReturnsTheResponseRecordForTheExample) {
  auto payload = chat();
  payload.provider = "alibaba";
  payload.model = "qwen-max";
  payload.api_key = "sk-ali";
  StandInServer hello([](const auto&) {
    return ScriptedReply{200, testing::completion_with("你好")};
  });
  ProviderOrigins to_hello{hello.origin(), hello.origin(), hello.origin()};
  // state() carries aliyun, qwen-plus and no key, so the provider, model and key seen below can
  // only come from the payload. Comparing the dumped text fixes the member order as well as the
  // values.
  auto response = ai_chat(state(), store, to_hello, payload);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(
      to_json(*response).dump(),
      R"({"script":"你好","content":null,"text":"你好","model":"qwen-max","provider":"alibaba","error":null})");
  auto requests = hello.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/compatible-mode/v1/chat/completions");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-ali");
}

TEST_F(AiCommands, ChatGenerationParameters) {
  struct Case {
    std::optional<std::int64_t> max_tokens;
    std::optional<double> temperature;
    std::string expected_fragment;
  };
  // Absent values become 2000 and 0.7, and 20000 is cut to 8000, while 0 and -5 pass unchanged
  // because the cap works only from above. The comma or closing brace in each fragment marks the
  // end of the number, so 0.7 cannot match the start of a longer one.
  const Case cases[] = {
      {std::nullopt, std::nullopt, R"("max_tokens":2000,)"},
      {20000, std::nullopt, R"("max_tokens":8000,)"},
      {0, std::nullopt, R"("max_tokens":0,)"},
      {-5, std::nullopt, R"("max_tokens":-5,)"},
      {std::nullopt, std::nullopt, R"("temperature":0.7})"},
      {std::nullopt, 1.5, R"("temperature":1.5})"},
      {std::nullopt, 1.0, R"("temperature":1.0})"},
  };
  auto app = state("aliyun", "qwen-plus", "sk-env");
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto payload = chat();
    payload.max_tokens = cases[i].max_tokens;
    payload.temperature = cases[i].temperature;
    ASSERT_TRUE(ai_chat(app, store, origins, payload));
    auto requests = server.requests();
    // The fixture's server keeps the requests of earlier cases, so case i is found at index i.
    ASSERT_EQ(requests.size(), i + 1);
    EXPECT_NE(requests[i].body.find(cases[i].expected_fragment), std::string::npos)
        << requests[i].body << " lacks " << cases[i].expected_fragment;
  }
}

TEST_F(AiCommands, ChatForwardsTheConversationUnchanged) {
  ChatPayload payload;
  // The blanks around the system text, the role "custom" and the empty content must all reach the
  // provider as given.
  payload.messages = {
      {"system", " 你是客服 "}, {"user", "在吗"}, {"assistant", "在"}, {"custom", ""}};
  ASSERT_TRUE(ai_chat(state("aliyun", "qwen-plus", "sk"), store, origins, payload));
  EXPECT_EQ(
      server.requests().at(0).body,
      R"({"max_tokens":2000,"messages":[{"content":" 你是客服 ","role":"system"},{"content":"在吗","role":"user"},)"
      R"({"content":"在","role":"assistant"},{"content":"","role":"custom"}],"model":"qwen-plus","temperature":0.7})");
}

TEST_F(AiCommands, CheckOrderEmptyConversationThenMissingKey) {
  ChatPayload empty;
  // With a key supplied, the empty conversation is the only thing left to complain about.
  empty.api_key = "sk-given";
  auto no_messages = ai_chat(state(), store, origins, empty);
  ASSERT_FALSE(no_messages);
  EXPECT_EQ(no_messages.error(), "对话消息不能为空");
  EXPECT_EQ(stored("aliyun"), std::nullopt);  // checked before the key is even looked at

  // Payload, store and state all lack a key here, and chat and script must refuse with the same
  // text.
  auto no_key = ai_chat(state(), store, origins, chat());
  ASSERT_FALSE(no_key);
  EXPECT_EQ(no_key.error(), kMissingKey);

  auto no_key_script = ai_generate_script(state(), store, origins, GenerateScriptPayload{});
  ASSERT_FALSE(no_key_script);
  EXPECT_EQ(no_key_script.error(), kMissingKey);

  // None of the three refused calls may have got as far as the provider.
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AiCommands, EnvironmentKeyIsStoredAndThenTheStoredKeyWins) {
  // The store has no volcano key yet, so the key from the state is sent and also saved under the
  // provider's account.
  ASSERT_TRUE(ai_chat(state("volcano", "m", "sk-env-1"), store, origins, chat()));
  EXPECT_EQ(stored("volcano"), "sk-env-1");

  // A later run with another AI_API_KEY: the stored key answers first.
  ASSERT_TRUE(ai_chat(state("volcano", "m", "sk-env-2"), store, origins, chat()));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/api/v3/chat/completions");
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-env-1");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer sk-env-1");
  EXPECT_EQ(stored("volcano"), "sk-env-1");

  // Visible to other programs under the documented service and account.
  std::unique_ptr<FILE, int (*)(FILE*)> lookup(
      popen("secret-tool lookup service com.lumora.desktop account provider:volcano", "r"), pclose);
  ASSERT_TRUE(lookup);
  char buffer[64] = {};
  // The string below is built from the n bytes read, so extra output such as a line feed would
  // fail the comparison.
  size_t n = fread(buffer, 1, sizeof buffer - 1, lookup.get());
  EXPECT_EQ(std::string(buffer, n), "sk-env-1");
}

// Locks the default keyring the way the desktop does after a timeout; no prompt involved.
void lock_default_keyring() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  // A failed ASSERT leaves only this helper; the calling test carries on after it.
  ASSERT_TRUE(service) << error->message;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  // The lookup can return null without setting an error when no collection has the alias, so error
  // is tested before its message is read.
  ASSERT_TRUE(collection) << (error ? error->message : "no default collection");
  // A list of one element on the stack, with no next or previous link, so there is no list to free
  // afterwards.
  GList objects{collection, nullptr, nullptr};
  // The call returns how many objects it locked, which must be the one collection passed in.
  EXPECT_EQ(secret_service_lock_sync(service, &objects, nullptr, nullptr, &error), 1);
  g_object_unref(collection);
  g_object_unref(service);
}

TEST_F(AiCommands, LockedKeyringIsSkippedWithoutPrompt) {
  // Saved while the keyring is still open. If the lock had no effect, the chat below would send
  // sk-stored instead of sk-env.
  ASSERT_TRUE(store.write(settings::kIdentifier, credential_account("volcano"), "sk-stored"));
  lock_default_keyring();
  // Read and write must both report an error while the keyring is locked. The stored() helper is
  // no use here, since it counts a failed read as a test failure.
  EXPECT_FALSE(store.read(settings::kIdentifier, credential_account("volcano")));
  EXPECT_FALSE(store.write(settings::kIdentifier, credential_account("volcano"), "sk-new"));

  // The store's error must not end the chat: the key from the state is used as if no key had been
  // stored.
  auto response = ai_chat(state("volcano", "m", "sk-env"), store, origins, chat());
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(server.requests().at(0).header("Authorization"), "Bearer sk-env");
}

TEST_F(AiCommands, PayloadKeyRules) {
  struct Case {
    std::optional<std::string> payload_key;
    std::optional<std::string> env_key;
    std::string sent;  // the Authorization header
  };
  // In the first three rows the environment key is both sent and stored. In the last two the
  // payload key is used with its blanks, so " sk-lead" puts two spaces after "Bearer".
  const Case cases[] = {
      {"   ", "sk-env", "Bearer sk-env"},  // blank payload key counts as absent
      {"", "sk-env", "Bearer sk-env"},
      {"\u3000\n", "sk-env", "Bearer sk-env"},
      {"sk-space ", "sk-env", "Bearer sk-space "},  // used and stored untrimmed
      {" sk-lead", std::nullopt, "Bearer  sk-lead"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A provider name of its own gives each case an empty account, so a key stored by an earlier
    // case cannot answer for it.
    std::string provider = "payload-key-" + std::to_string(i);
    auto payload = chat();
    payload.api_key = cases[i].payload_key;
    ASSERT_TRUE(ai_chat(state(provider, "m", cases[i].env_key), store, origins, payload)) << i;
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), i + 1);
    // The server's header parser drops trailing blanks from the value; the store keeps them.
    EXPECT_EQ(requests[i].header("Authorization"), trim_unicode_whitespace(cases[i].sent)) << i;
    // substr(7) drops "Bearer " and leaves the key: "Bearer sk-space " gives "sk-space " with its
    // trailing blank.
    EXPECT_EQ(stored(provider), cases[i].sent.substr(7)) << i;
  }
}

TEST_F(AiCommands, ProviderNamesAreExactForUrlAndAccount) {
  auto payload = chat();
  // The capital letter makes this a different provider: the request goes to /v1/chat/completions
  // instead of the /compatible-mode path used for "alibaba", and the key gets an account of its
  // own.
  payload.provider = "Alibaba";
  payload.api_key = "sk-cap";
  auto response = ai_chat(state(), store, origins, payload);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->provider, "Alibaba");
  EXPECT_EQ(server.requests().at(0).path, "/v1/chat/completions");
  EXPECT_EQ(stored("Alibaba"), "sk-cap");
  EXPECT_EQ(stored("alibaba"), std::nullopt);

  // Empty payload names mean the defaults, not the startup values.
  payload.provider = "";
  payload.model = "";
  response = ai_chat(state("volcano", "doubao", "sk"), store, origins, payload);
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(response->provider, "aliyun");
  EXPECT_EQ(response->model, "qwen-plus");
  // The startup provider volcano would have used /api/v3/chat/completions, so the path also shows
  // that the default was taken.
  EXPECT_EQ(server.requests().at(1).path, "/v1/chat/completions");
  EXPECT_EQ(sent_body(1)["model"], "qwen-plus");
}

TEST_F(AiCommands, GenerateScriptSendsThePromptAndAppendsTheNotice) {
  StandInServer replies([](const auto&) {
    return ScriptedReply{200, testing::completion_with(" 您好 \n")};
  });
  ProviderOrigins to_replies{replies.origin(), replies.origin(), replies.origin()};
  // The values follow the member order: 9000 is the length limit, and after it come the key, the
  // provider and the model.
  GenerateScriptPayload payload{"k",  "开场",      "介绍产品", "warm",   "",
                                9000, "sk-script", "tencent",  "hunyuan"};
  auto response = ai_generate_script(state(), store, to_replies, payload);
  ASSERT_TRUE(response) << response.error();
  // The reply is trimmed before the notice is added. Otherwise the line feed in " 您好 \n" would
  // make three in a row before the dashes.
  const std::string expected = "您好\n\n— — — — —\n本内容由【LumoraAI生成】，请注意甄别。";
  EXPECT_EQ(response->script, expected);
  EXPECT_EQ(response->text, expected);
  EXPECT_EQ(response->content, std::nullopt);
  EXPECT_EQ(response->error, std::nullopt);
  EXPECT_EQ(response->model, "hunyuan");
  EXPECT_EQ(response->provider, "tencent");

  auto requests = replies.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/v1/chat/completions");
  Json body = Json::parse(requests[0].body);
  // The requested 9000 is cut to 4000, and the same 4000 must appear in the prompt compared below.
  EXPECT_EQ(body["max_tokens"], 4000);
  EXPECT_EQ(body["temperature"], 0.7);
  ASSERT_EQ(body["messages"].size(), 1u);
  EXPECT_EQ(body["messages"][0]["role"], "user");
  EXPECT_EQ(body["messages"][0]["content"], script_prompt(payload, 4000));
  EXPECT_EQ(stored("tencent"), "sk-script");
}

TEST_F(AiCommands, GenerateScriptErrorsCarryNoNotice) {
  StandInServer blank([](const auto&) {
    // This reply trims to nothing. If the notice were added before the check for an empty reply,
    // the notice alone would pass as a script.
    return ScriptedReply{200, testing::completion_with(" \n ")};
  });
  ProviderOrigins to_blank{blank.origin(), blank.origin(), blank.origin()};
  GenerateScriptPayload payload{"k",          "n",  "p",          "s",         "c",
                                std::nullopt, "sk", std::nullopt, std::nullopt};
  auto response = ai_generate_script(state(), store, to_blank, payload);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error(), kEmptyReplyError);
}

TEST_F(AiCommands, RegisteredCommandsRunConcurrentlyThroughTheRegistry) {
  // Each request is answered only once both have reached the provider: commands that
  // waited for each other would never meet there.
  std::mutex mutex;
  std::condition_variable arrived;
  int in_flight = 0;
  bool met = true;
  StandInServer meeting([&](const RecordedRequest& request) {
    // wait_for releases this lock while it waits, which lets the second handler in to raise
    // in_flight to 2 and wake the first.
    std::unique_lock lock(mutex);
    ++in_flight;
    arrived.notify_all();
    // The limit only ends a test whose commands ran one after the other.
    if (!arrived.wait_for(lock, std::chrono::seconds(30), [&] { return in_flight >= 2; }))
      met = false;
    return echo_last_message(request);
  });
  CommandRegistry registry;
  register_ai_commands(registry, store, {meeting.origin(), meeting.origin(), meeting.origin()});
  registry.set_state(std::make_shared<const AppState>(state("aliyun", "qwen-plus", "sk-env")));

  auto invoke = [&](Json args) {
    // Shared with the callback, because invoke may return before the result is there and the
    // promise has to live until then.
    auto promise = std::make_shared<std::promise<Result<Json>>>();
    auto future = promise->get_future();
    EXPECT_TRUE(registry.dispatch("ai_chat", std::move(args), [promise](Result<Json> result) {
      promise->set_value(std::move(result));
    }));
    return future;
  };
  auto first = invoke(Json{{"payload", {{"messages", {{{"role", "user"}, {"content", "一"}}}}}}});
  // Dispatch returned while the provider still holds the first answer.
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  // Json::array is spelled out because nlohmann turns a braced list of pairs that start with a
  // string into an object: {{"user", "二"}} would become {"user":"二"}. This also sends the pair
  // form of a message, while the first call uses the object form.
  auto second =
      invoke(Json{{"payload", {{"messages", Json::array({Json::array({"user", "二"})})}}}});
  // The messages are not wrapped in "payload", so this call must fail while decoding. That is why
  // the server ends up with two requests and not three.
  auto missing = invoke(Json{{"messages", Json::array()}});

  auto a = first.get();
  auto b = second.get();
  ASSERT_TRUE(a) << a.error();
  ASSERT_TRUE(b) << b.error();
  {
    // The handlers write met under this mutex, so it is read under it too.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(met) << "the two chats were never at the provider together";
  }
  EXPECT_EQ((*a)["script"], "回复:一");
  EXPECT_EQ((*b)["script"], "回复:二");
  EXPECT_EQ((*b)["text"], "回复:二");
  EXPECT_TRUE((*b)["content"].is_null());
  auto m = missing.get();
  ASSERT_FALSE(m);
  EXPECT_NE(m.error().find("payload"), std::string::npos) << m.error();
  EXPECT_EQ(meeting.requests().size(), 2u);
  EXPECT_TRUE(registry.contains("ai_generate_script"));
}

}  // namespace
}  // namespace lumora::ai_proxy
