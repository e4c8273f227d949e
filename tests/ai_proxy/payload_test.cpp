// Decoding the AI commands' payloads: both message forms, nulls, and refused shapes.
#include <gtest/gtest.h>

#include "ai_proxy/commands.hpp"

namespace lumora::ai_proxy {
namespace {

using Json = nlohmann::json;

// Decodes JSON into the chat and script payloads and builds the script prompt, all without a
// server or a credential store. The decoding tests fix which shapes are accepted and the exact
// error text for those refused, and the prompt tests compare the Chinese text down to its line
// breaks. script_request() supplies a constant scene, so the prompt tests vary only style and
// context. script_prompt prints the limit it is handed, while the default and the cap are checked
// separately through script_length_limit.
TEST(ChatPayloadDecoding, AcceptsBothMessageFormsAndNullOptionals) {
  auto payload = decode_chat_payload(Json::parse(R"({
    "messages": [{"role": "system", "content": "s", "name": "ignored"}, ["user", "u"]],
    "api_key": null, "provider": "volcano", "model": null,
    "temperature": 1, "max_tokens": -5, "stream": true
  })"));
  ASSERT_TRUE(payload) << payload.error();
  ASSERT_EQ(payload->messages.size(), 2u);
  EXPECT_EQ(payload->messages[0].role, "system");
  EXPECT_EQ(payload->messages[0].content, "s");
  EXPECT_EQ(payload->messages[1].role, "user");
  EXPECT_EQ(payload->messages[1].content, "u");
  EXPECT_FALSE(payload->api_key);
  EXPECT_EQ(payload->provider, "volcano");
  EXPECT_FALSE(payload->model);
  EXPECT_EQ(payload->temperature, 1.0);
  EXPECT_EQ(payload->max_tokens, -5);
}

TEST(ChatPayloadDecoding, RejectsWrongShapesNamingTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Errors inside the list name the index of the bad element: in the row with two arrays the first
  // is valid, so messages[1] is reported. 2.0 is refused although it is whole, because it is
  // written as a fraction. 9223372036854775808 is one more than the largest signed 64-bit value
  // and gets a range error of its own.
  const Case cases[] = {
      {R"({})", "缺少字段 messages"},
      {R"([])", "应为对象"},
      {R"({"messages": {}})", "字段 messages 应为数组"},
      {R"({"messages": [{"content": "no role"}]})", "messages[0]: 缺少字段 role"},
      {R"({"messages": [{"role": "user", "content": 5}]})", "messages[0]: 字段 content 应为字符串"},
      {R"({"messages": [["user", "a"], ["user", "a", "extra"]]})",
       "messages[1] 应为含 role 和 content 的对象，或 [角色, 内容] 两元素数组"},
      {R"({"messages": [["user"]]})",
       "messages[0] 应为含 role 和 content 的对象，或 [角色, 内容] 两元素数组"},
      {R"({"messages": [], "max_tokens": 1.5})", "字段 max_tokens 应为整数"},
      {R"({"messages": [], "max_tokens": 2.0})", "字段 max_tokens 应为整数"},
      {R"({"messages": [], "max_tokens": "100"})", "字段 max_tokens 应为整数"},
      {R"({"messages": [], "max_tokens": 9223372036854775808})",
       "字段 max_tokens 超出 64 位有符号整数范围"},
      {R"({"messages": [], "temperature": "hot"})", "字段 temperature 应为数字"},
      {R"({"messages": [], "api_key": 123})", "字段 api_key 应为字符串"},
  };
  for (const Case& c : cases) {
    auto payload = decode_chat_payload(Json::parse(c.text));
    ASSERT_FALSE(payload) << c.text;
    EXPECT_EQ(payload.error(), c.error) << c.text;
  }
}

TEST(GenerateScriptPayloadDecoding, CamelCaseMembersAndRequiredStrings) {
  auto ok = decode_generate_script_payload(Json::parse(R"({
    "scene": "k", "sceneName": "n", "scenePrompt": "p", "style": "warm", "context": "",
    "maxTokens": 9000, "apiKey": "sk", "provider": null
  })"));
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->scene_name, "n");
  EXPECT_EQ(ok->scene_prompt, "p");
  // Decoding keeps the 9000 as sent; the cut to 4000 belongs to script_length_limit.
  EXPECT_EQ(ok->max_tokens, 9000);
  EXPECT_EQ(ok->api_key, "sk");
  EXPECT_FALSE(ok->provider);

  struct Case {
    const char* text;
    const char* error;
  };
  // The context may be an empty string, as accepted above, but neither missing nor null. The row
  // with "scene_name" shows that only the camelCase spelling counts, so the member is reported as
  // missing.
  const Case rejected[] = {
      {R"({"sceneName": "n", "scenePrompt": "p", "style": "s", "context": ""})", "缺少字段 scene"},
      {R"({"scene": "k", "sceneName": "n", "scenePrompt": "p", "style": "s"})", "缺少字段 context"},
      {R"({"scene": "k", "sceneName": "n", "scenePrompt": "p", "style": "s", "context": null})",
       "字段 context 应为字符串"},
      {R"({"scene": "k", "sceneName": 1, "scenePrompt": "p", "style": "s", "context": ""})",
       "字段 sceneName 应为字符串"},
      {R"({"scene": "k", "scene_name": "n", "scenePrompt": "p", "style": "s", "context": ""})",
       "缺少字段 sceneName"},
      {R"({"scene": "k", "sceneName": "n", "scenePrompt": "p", "style": "s", "context": "", "maxTokens": 0.5})",
       "字段 maxTokens 应为整数"},
  };
  for (const Case& c : rejected) {
    auto payload = decode_generate_script_payload(Json::parse(c.text));
    ASSERT_FALSE(payload) << c.text;
    EXPECT_EQ(payload.error(), c.error) << c.text;
  }
}

GenerateScriptPayload script_request(std::string style, std::string context) {
  GenerateScriptPayload payload;
  // The scene key does not appear in the expected prompt, so its value does not matter here.
  payload.scene = "any";
  payload.scene_name = "客户回访";
  payload.scene_prompt = "询问使用体验";
  payload.style = std::move(style);
  payload.context = std::move(context);
  return payload;
}

// With a background the prompt has ten lines; without one the 附加背景 line drops out and nine remain.
// The blanks before the background are kept, and no line feed follows the last line.
TEST(ScriptPrompt, NineLinesByteExact) {
  EXPECT_EQ(script_prompt(script_request("professional", "  老客户，上月购买"), 500),
            "请根据以下要求生成沟通话术：\n"
            "\n"
            "场景：客户回访\n"
            "要求：询问使用体验\n"
            "附加背景：  老客户，上月购买\n"
            "\n"
            "风格要求：专业严谨、条理清晰、术语准确\n"
            "生成一段自然、人性化、有温度的沟通话术。\n"
            "不要使用\"作为AI\"或\"我是一个AI\"这类表述，要像真人一样表达。\n"
            "话术长度控制在500字以内。");
}

TEST(ScriptPrompt, ToneBackgroundAndLimitVariants) {
  // Holds the one empty line before the style line, so an omitted background that left a line of
  // its own behind would fail the search.
  const std::string tail = "\n\n风格要求：";
  struct Case {
    std::string style;
    std::string context;
    std::int64_t limit;
    std::string requirement_line;  // line 4 plus the background block
    std::string tone;
    std::string last_line;
  };
  // Styles are matched exactly: "warm" has its own tone, while "Warm" and the empty style get the
  // general one. A context of nothing but white space, the ideographic space included, counts as
  // no background. The limits -1 and 0 are printed as they are.
  const Case cases[] = {
      {"warm", "", 500, "要求：询问使用体验", "温暖贴心、真诚自然、有亲和力",
       "话术长度控制在500字以内。"},
      {"concise", " \n\t\u3000", 4000, "要求：询问使用体验", "简洁直接、言简意赅、直奔主题",
       "话术长度控制在4000字以内。"},
      {"Warm", "背景\n第二行", -1, "要求：询问使用体验\n附加背景：背景\n第二行",
       "自然友好、真诚有温度", "话术长度控制在-1字以内。"},
      {"", "x", 0, "要求：询问使用体验\n附加背景：x", "自然友好、真诚有温度",
       "话术长度控制在0字以内。"},
  };
  for (const auto& c : cases) {
    std::string prompt = script_prompt(script_request(c.style, c.context), c.limit);
    EXPECT_NE(prompt.find("场景：客户回访\n" + c.requirement_line + tail + c.tone + "\n"),
              std::string::npos)
        << prompt;
    EXPECT_TRUE(prompt.ends_with("\n" + c.last_line)) << prompt;
  }
}

// A missing limit becomes 500 and 9000 is cut to 4000. The cap works only from above, so 0 and -1
// come back unchanged.
TEST(ScriptLengthLimit, DefaultAndSignedCap) {
  EXPECT_EQ(script_length_limit(std::nullopt), 500);
  EXPECT_EQ(script_length_limit(9000), 4000);
  EXPECT_EQ(script_length_limit(4000), 4000);
  EXPECT_EQ(script_length_limit(-1), -1);
  EXPECT_EQ(script_length_limit(0), 0);
}

TEST(GeneratedNotice, AppendedAfterTwoLineFeeds) {
  EXPECT_EQ(with_generated_notice("您好"),
            "您好\n\n\u2014 \u2014 \u2014 \u2014 \u2014\n本内容由【LumoraAI生成】，请注意甄别。");
}

}  // namespace
}  // namespace lumora::ai_proxy
