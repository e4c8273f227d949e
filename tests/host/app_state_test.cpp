// AppState from the environment, the shared HTTP client and UTF-8 handling.
#include "lib/app_state.hpp"

#include <gtest/gtest.h>

#include <map>

#include "lib/utf8.hpp"

namespace lumora {
namespace {

// The reader owns its map, so it may outlive this call. A missing name is unset, while a name with
// an empty string is set.
EnvReader env_of(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(AppStateSettings, FollowsTheEnvironmentRules) {
  const std::string not_utf8 = "\xC3\x28";
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string provider;
    std::string model;
    std::optional<std::string> key;
  };
  const Case cases[] = {
      {"all unset", {}, "aliyun", "qwen-plus", std::nullopt},
      {"empty provider and model stay empty",
       {{"AI_PROVIDER", ""}, {"AI_MODEL", ""}},
       "",
       "",
       std::nullopt},
      {"values as given",
       {{"AI_PROVIDER", "volcano"}, {"AI_MODEL", "doubao"}, {"AI_API_KEY", "sk-1"}},
       "volcano",
       "doubao",
       "sk-1"},
      {"empty key is no key", {{"AI_API_KEY", ""}}, "aliyun", "qwen-plus", std::nullopt},
      {"blank key kept unchanged", {{"AI_API_KEY", "   "}}, "aliyun", "qwen-plus", "   "},
      {"key not trimmed", {{"AI_API_KEY", " sk-2 \t"}}, "aliyun", "qwen-plus", " sk-2 \t"},
      {"not UTF-8 counts as unset",
       {{"AI_PROVIDER", not_utf8}, {"AI_MODEL", not_utf8}, {"AI_API_KEY", not_utf8}},
       "aliyun",
       "qwen-plus",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = read_ai_settings(env_of(c.env));
    EXPECT_EQ(s.provider, c.provider);
    EXPECT_EQ(s.model, c.model);
    EXPECT_EQ(s.api_key, c.key);
  }
}

// The state is held through a pointer inside the result, hence the double dereference after the
// fatal check.
TEST(AppStateSettings, BuildsOneSharedClient) {
  auto state = build_app_state(env_of({{"AI_API_KEY", "k"}}));
  ASSERT_TRUE(state) << state.error();
  EXPECT_TRUE((*state)->http_client);
  EXPECT_EQ((*state)->api_key, "k");
}

TEST(Utf8, ValidatesAndReplaces) {
  struct Case {
    std::string in;
    bool valid;
    std::string lossy;
  };
  const Case cases[] = {
      {"plain", true, "plain"},
      {"中文", true, "中文"},
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       false,
       "a\xEF\xBF\xBD"
       "b"},
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xE4\xBD", false, "\xEF\xBF\xBD"},                              // truncated
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
    EXPECT_EQ(to_utf8_lossy(c.in), c.lossy) << c.in;
  }
}

}  // namespace
}  // namespace lumora
