// Provider and model names, provider origins and their overrides, white-space trimming.
#include "ai_proxy/settings.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>
#include <sstream>

#include "ai_proxy/text.hpp"
#include "lib/build_settings.hpp"

namespace lumora::ai_proxy {
namespace {

// The name lookups need only provider and model; no request is sent, so the client can stay null.
AppState state_with(std::string provider, std::string model) {
  return AppState{.provider = std::move(provider),
                  .model = std::move(model),
                  .api_key = {},
                  .http_client = nullptr};
}

// A payload value hides the startup value first, and only then is an empty result replaced by the
// default. With payload "" and startup "volcano" the answer is therefore aliyun and qwen-plus.
// Names are not trimmed, so " x " stays as it is.
TEST(EffectiveNames, PayloadWinsEvenWhenEmptyAndEmptyFallsBackToDefaults) {
  struct Case {
    std::optional<std::string> payload;
    std::string startup;
    std::string provider;
    std::string model;
  };
  const Case cases[] = {
      {std::nullopt, "volcano", "volcano", "volcano"},
      {std::nullopt, "", "aliyun", "qwen-plus"},  // AI_PROVIDER/AI_MODEL set to empty
      {"", "volcano", "aliyun", "qwen-plus"},     // empty payload value, not the startup value
      {"alibaba", "volcano", "alibaba", "alibaba"},
      {" x ", "", " x ", " x "},
  };
  for (const auto& c : cases) {
    // The same string serves as startup provider and startup model, so one table covers both
    // lookups.
    auto state = state_with(c.startup, c.startup);
    EXPECT_EQ(effective_provider(c.payload, state), c.provider) << c.startup;
    EXPECT_EQ(effective_model(c.payload, state), c.model) << c.startup;
  }
}

// Names are compared as they stand, so a capital letter or a leading space is enough to miss.
// Every miss gets the tencent address, and that includes "aliyun", the name effective_provider
// falls back to.
TEST(ProviderBaseUrl, ExactCaseSensitiveLookupWithTencentFallback) {
  ProviderOrigins origins{"https://t.example", "https://a.example", "https://v.example"};
  const std::pair<std::string, std::string> cases[] = {
      {"tencent", "https://t.example/v1"},
      {"alibaba", "https://a.example/compatible-mode/v1"},
      {"volcano", "https://v.example/api/v3"},
      {"Alibaba", "https://t.example/v1"},
      {"aliyun", "https://t.example/v1"},
      {" volcano", "https://t.example/v1"},
      {"", "https://t.example/v1"},
  };
  for (const auto& [provider, url] : cases) {
    EXPECT_EQ(provider_base_url(provider, origins), url) << provider;
    EXPECT_EQ(chat_url(provider, origins), url + "/chat/completions") << provider;
  }
}

// A name missing from the map is unset, which is different from a name mapped to an empty string.
// The reader borrows env by reference, so it must not be kept beyond this call.
ProviderOrigins origins_from(std::map<std::string, std::string> env) {
  return read_provider_origins([&](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  });
}

// The trailing slash is cut from an override, because paths such as /v1 bring their own. An empty
// value, or one with the byte 0xFF, which UTF-8 never contains, leaves the build setting in place.
TEST(ProviderOrigins, RunTimeOverridesReplaceBuildSettingsWhenUsable) {
  auto origins = origins_from({
      {"LUMORA_TENCENT_ORIGIN", "http://127.0.0.1:9/"},
      {"LUMORA_ALIBABA_ORIGIN", ""},
      {"LUMORA_VOLCANO_ORIGIN", "http://\xff"},
  });
  EXPECT_EQ(origins.tencent, "http://127.0.0.1:9");
  EXPECT_EQ(origins.alibaba, settings::kAlibabaOrigin);
  EXPECT_EQ(origins.volcano, settings::kVolcanoOrigin);
  EXPECT_EQ(build_provider_origins().tencent, settings::kTencentOrigin);
}

TEST(ProviderOrigins, OnlyHttpsOrLoopbackIsTakenAndARefusalIsLogged) {
  struct Case {
    const char* value;
    bool taken;
  };
  const Case cases[] = {
      {"https://proxy.example", true},
      {"HTTPS://proxy.example", true},
      {"http://localhost:8080", true},
      {"http://127.0.0.2", true},
      {"http://[::1]:9", true},
      {"http://proxy.example", false},
      {"http://127.0.0.1.example", false},
      {"http://127.0.0.1@proxy.example", false},
      {"ftp://127.0.0.1", false},
      {"proxy.example", false},
  };
  auto log = std::make_shared<std::ostringstream>();
  // The old logger has to be restored after the loop: the sink refers to the stream without owning
  // it, so later log calls would write to a destroyed stream.
  auto previous = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>(
      "test", std::make_shared<spdlog::sinks::ostream_sink_mt>(*log)));
  for (const auto& c : cases) {
    // Emptied for each case, so that the warning from an earlier refusal cannot count for this
    // one.
    log->str("");
    auto origins = origins_from({{"LUMORA_VOLCANO_ORIGIN", c.value}});
    EXPECT_EQ(origins.volcano,
              c.taken ? std::string(c.value) : std::string(settings::kVolcanoOrigin))
        << c.value;
    // Works both ways: a refused value must log the warning and an accepted one must not.
    EXPECT_EQ(log->str().find("LUMORA_VOLCANO_ORIGIN 已忽略: 服务商地址必须使用 https") !=
                  std::string::npos,
              !c.taken)
        << c.value << ": " << log->str();
  }
  spdlog::set_default_logger(previous);
}

// Only the ends are trimmed, so the space inside "a b" stays, and a multi-byte space is removed
// whole. Bytes that form no valid character stop the trimming: in " \xe4\xbd" the space goes and
// the two bytes remain.
TEST(TrimUnicodeWhitespace, TrimsWhiteSpacePropertyOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"  hello \n", "hello"},
      {"\t\r\n\v\f", ""},
      {"", ""},
      {"\u3000你好\u00a0", "你好"},
      {"\u2028a b\u205f\u0085", "a b"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not white space
      {"\xff \xfe", "\xff \xfe"},          // stray bytes stay
      {" \xe4\xbd", "\xe4\xbd"},           // a cut-off sequence is not space
  };
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(trim_unicode_whitespace(text), trimmed) << text;
  }
}

}  // namespace
}  // namespace lumora::ai_proxy
