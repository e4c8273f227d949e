// What ai_chat costs beyond the HTTP request itself: the same loopback stand-in answers
// a plain POST and the command (settings, key lookup and write-back in the real keyring,
// body building, reply extraction). The difference between the two is the overhead.
#include <benchmark/benchmark.h>

#include <future>
#include <map>
#include <mutex>

#include "ai_proxy/commands.hpp"
#include "lib/cached_credential_store.hpp"
#include "stand_in_server.hpp"

namespace {

using namespace lumora;
using namespace lumora::ai_proxy;

struct Fixture {
  testing::StandInServer server{
      [](const auto&) {
        return testing::ScriptedReply{200, testing::completion_with("您好，请问有什么可以帮您？")};
      },
      /*keep_alive=*/true};
  ProviderOrigins origins{server.origin(), server.origin(), server.origin()};
  std::shared_ptr<const AppState> state = std::make_shared<const AppState>(AppState{
      "tencent", "hunyuan", "sk-bench", *HttpClient::create({.total_timeout = kAiRequestTimeout})});
  ChatPayload payload = [] {
    ChatPayload p;
    p.messages = {{"system", "你是一名耐心的客服。"}, {"user", "你好，我想了解一下产品价格。"}};
    return p;
  }();
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DirectRequest(benchmark::State& st) {
  auto& f = fixture();
  HttpRequest request{
      .method = "POST",
      .url = chat_url("tencent", f.origins),
      .headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer sk-bench"}},
      .body = chat_request_body("hunyuan", f.payload.messages, 2000, 0.7),
  };
  for (auto _ : st) {
    auto response = f.state->http_client->send(request);
    if (!response || response->status != 200) st.SkipWithError("request failed");
    benchmark::DoNotOptimize(response);
  }
}
BENCHMARK(BM_DirectRequest)->Unit(benchmark::kMicrosecond);

// As the app calls it: the real keyring behind the store the commands keep for the run.
void BM_AiChat(benchmark::State& st) {
  auto& f = fixture();
  CachedCredentialStore store(system_credential_store());
  for (auto _ : st) {
    auto response = ai_chat(*f.state, store, f.origins, f.payload);
    if (!response) st.SkipWithError(response.error().c_str());
    benchmark::DoNotOptimize(response);
  }
  st.SetLabel("goal: at most 0.3 ms over BM_DirectRequest");
}
BENCHMARK(BM_AiChat)->Unit(benchmark::kMicrosecond);

// The command's own work alone: the same call with the OS store replaced by a map, so
// the keyring's D-Bus round trips drop out of the difference to BM_DirectRequest.
class MapStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view, std::string_view account) override {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(std::string(account));
    if (it == entries_.end()) return std::optional<std::string>{};
    return std::optional<std::string>(it->second);
  }
  Result<void> write(std::string_view, std::string_view account, std::string_view secret) override {
    std::lock_guard lock(mutex_);
    entries_[std::string(account)] = std::string(secret);
    return {};
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> entries_;
};

void BM_AiChatOwnWork(benchmark::State& st) {
  auto& f = fixture();
  MapStore store;
  for (auto _ : st) {
    auto response = ai_chat(*f.state, store, f.origins, f.payload);
    if (!response) st.SkipWithError(response.error().c_str());
    benchmark::DoNotOptimize(response);
  }
}
BENCHMARK(BM_AiChatOwnWork)->Unit(benchmark::kMicrosecond);

// The whole path a page's call takes: name lookup, payload decoding, a thread of its own,
// the command and the result object.
void BM_AiChatThroughRegistry(benchmark::State& st) {
  auto& f = fixture();
  CommandRegistry registry;
  CachedCredentialStore store(system_credential_store());
  register_ai_commands(registry, store, f.origins);
  registry.set_state(f.state);
  const nlohmann::json args = {
      {"payload",
       {{"messages", nlohmann::json::array({{{"role", "user"}, {"content", "你好"}}})}}}};
  for (auto _ : st) {
    std::promise<Result<nlohmann::json>> done;
    auto future = done.get_future();
    registry.dispatch("ai_chat", args,
                      [&](Result<nlohmann::json> r) { done.set_value(std::move(r)); });
    auto result = future.get();
    if (!result) st.SkipWithError(result.error().c_str());
  }
}
BENCHMARK(BM_AiChatThroughRegistry)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

void BM_StoreRead(benchmark::State& st) {
  CredentialStore& store = lumora::system_credential_store();
  (void)store.write("com.lumora.desktop", "provider:bench-read", "sk-bench");
  for (auto _ : st) {
    auto secret = store.read("com.lumora.desktop", "provider:bench-read");
    if (!secret || !*secret) st.SkipWithError("read failed");
  }
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

void BM_StoreWrite(benchmark::State& st) {
  CredentialStore& store = lumora::system_credential_store();
  for (auto _ : st) {
    if (!store.write("com.lumora.desktop", "provider:bench-write", "sk-bench"))
      st.SkipWithError("write failed");
  }
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
