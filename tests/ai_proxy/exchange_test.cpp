// The chat exchange against a loopback stand-in: request bytes, answers, broken bodies.
#include "ai_proxy/exchange.hpp"

#include <gtest/gtest.h>

#include "lib/app_state.hpp"
#include "stand_in_server.hpp"

namespace lumora::ai_proxy {
namespace {

using lumora::testing::ScriptedReply;
using lumora::testing::StandInServer;

// Drives request_chat_completion and checks the functions that build its request body, status text
// and response record. exchange() fixes the model, token limit and temperature, so a test varies
// only the address, the key or the messages, and one HTTP client, created on first use, serves all
// of its calls. Each server lives in a single test, block or loop pass, so its request list holds
// only what was sent there. Error texts are compared whole where the wording is fixed by the
// exchange, and by prefix or fragment where a library supplies it.
std::shared_ptr<HttpClient> shared_client() {
  static auto client = *HttpClient::create({.total_timeout = kAiRequestTimeout});
  return client;
}

Result<std::string> exchange(const std::string& url, const std::string& key = "sk-test",
                             std::vector<ChatMessage> messages = {{"user", "你好"}}) {
  return request_chat_completion(*shared_client(), url, key, "qwen-plus", messages, 2000, 0.7);
}

TEST(ChatRequestBody, CompactSortedMembersAndFloatTemperature) {
  struct Case {
    std::vector<ChatMessage> messages;
    std::int64_t max_tokens;
    double temperature;
    std::string body;
  };
  const Case cases[] = {
      {{{"user", "你好"}},
       2000,
       0.7,
       R"({"max_tokens":2000,"messages":[{"content":"你好","role":"user"}],"model":"qwen-plus","temperature":0.7})"},
      {{{"system", "s"}, {"user", "u"}},
       -5,
       1.0,
       R"({"max_tokens":-5,"messages":[{"content":"s","role":"system"},{"content":"u","role":"user"}],"model":"qwen-plus","temperature":1.0})"},
      {{{"任意", "a\"b\\c\n\u0001/"}},
       0,
       1.5,
       R"({"max_tokens":0,"messages":[{"content":"a\"b\\c\n\u0001/","role":"任意"}],"model":"qwen-plus","temperature":1.5})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chat_request_body("qwen-plus", c.messages, c.max_tokens, c.temperature), c.body);
  }
}

TEST(StatusLine, StandardPhraseOrUnknown) {
  EXPECT_EQ(status_line(401), "401 Unauthorized");
  EXPECT_EQ(status_line(429), "429 Too Many Requests");
  EXPECT_EQ(status_line(503), "503 Service Unavailable");
  // 599 and 299 have no standard phrase. The phrase depends on the exact code, not on its class,
  // so even a 2xx code can be unknown.
  EXPECT_EQ(status_line(599), "599 <unknown status code>");
  EXPECT_EQ(status_line(299), "299 <unknown status code>");
}

TEST(ChatExchange, SendsOnePostWithExactBytesAndHeaders) {
  StandInServer server([](const auto&) {
    return ScriptedReply{200, testing::completion_with("好的")};
  });
  auto reply = exchange(server.origin() + "/v1/chat/completions");
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, "好的");
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/chat/completions");
  EXPECT_EQ(
      requests[0].body,
      R"({"max_tokens":2000,"messages":[{"content":"你好","role":"user"}],"model":"qwen-plus","temperature":0.7})");
  // The counts catch a header sent twice, which a look at one value could miss.
  EXPECT_EQ(requests[0].header_count("Content-Type"), 1u);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].header_count("Authorization"), 1u);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test");
  // With "Expect: 100-continue" a client holds back the body until the server agrees to take it;
  // here the body must go out without that step.
  EXPECT_EQ(requests[0].header_count("Expect"), 0u);
}

TEST(ChatExchange, AnswersBecomeReplyOrExactErrorText) {
  // Every 2xx answer without usable text gives this one error, whether the content is missing,
  // blank or of the wrong type.
  const std::string empty = std::string(kEmptyReplyError);
  struct Case {
    const char* name;
    ScriptedReply reply;
    Result<std::string> expected;
  };
  // Error bodies are quoted as they came, even when they are JSON with a message inside. In the
  // 502 row the byte \xff is not valid UTF-8 and becomes U+FFFD, written EF BF BD, while the
  // blanks and the line feed stay.
  const Case cases[] = {
      {"401 text",
       {401, "bad key", "text/plain"},
       fail("AI 服务返回错误 401 Unauthorized: bad key")},
      {"500 json not parsed",
       {500, R"({"error":{"message":"x"}})"},
       fail(R"(AI 服务返回错误 500 Internal Server Error: {"error":{"message":"x"}})")},
      {"body kept whole and lossy",
       {502, "\xff  line\n ", "text/plain"},
       fail("AI 服务返回错误 502 Bad Gateway: \xEF\xBF\xBD  line\n ")},
      {"unknown code",
       {599, "x", "text/plain"},
       fail("AI 服务返回错误 599 <unknown status code>: x")},
      {"empty choices", {200, R"({"choices":[]})"}, fail(empty)},
      {"null content", {200, R"({"choices":[{"message":{"content":null}}]})"}, fail(empty)},
      {"numeric content", {200, R"({"choices":[{"message":{"content":42}}]})"}, fail(empty)},
      {"blank content", {200, testing::completion_with(" \n\t \n")}, fail(empty)},
      {"no fallback member", {200, R"({"output":{"text":"x"},"text":"y"})"}, fail(empty)},
      {"choices not array", {200, R"({"choices":{"message":{"content":"x"}}})"}, fail(empty)},
      {"top level array", {200, R"([1])"}, fail(empty)},
      {"trimmed",
       {200, testing::completion_with("\n  您好，欢迎！ \n")},
       std::string("您好，欢迎！")},
      {"first of several",
       {200, R"({"choices":[{"message":{"content":"one"}},{"message":{"content":"two"}}]})"},
       std::string("one")},
      {"any 2xx", {201, testing::completion_with("ok")}, std::string("ok")},
  };
  for (const auto& c : cases) {
    // The handler refers to c, which stays valid because the server ends with this loop pass.
    StandInServer server([&](const auto&) { return c.reply; });
    EXPECT_EQ(exchange(server.origin() + "/v1/chat/completions"), c.expected) << c.name;
  }
}

TEST(ChatExchange, UndecodableSuccessBodyIsTheDecoderTextAlone) {
  StandInServer server([](const auto&) { return ScriptedReply{200, "hello there", "text/plain"}; });
  auto reply = exchange(server.origin() + "/v1/chat/completions");
  ASSERT_FALSE(reply);
  // "parse error" is part of nlohmann's own message. Finding it without "AI " shows that no prefix
  // was put in front.
  EXPECT_NE(reply.error().find("parse error"), std::string::npos) << reply.error();
  EXPECT_EQ(reply.error().find("AI "), std::string::npos) << reply.error();
}

// The status is already known when the body breaks off, and it decides the outcome: 500 still
// reports its status line, while 200 has no reply to give and reports the failed read.
TEST(ChatExchange, BodyCutOffAfterTheHead) {
  // Error status: the body that could not be read to its end is quoted as empty.
  {
    StandInServer server([](const auto&) {
      return ScriptedReply{500, "partial", "text/plain", 4096};
    });
    EXPECT_EQ(exchange(server.origin() + "/x"),
              Result<std::string>(fail("AI 服务返回错误 500 Internal Server Error: ")));
  }
  // Success status: the client's description alone, no prefix of ours.
  {
    StandInServer server([](const auto&) {
      return ScriptedReply{200, R"({"choices":)", "application/json", 4096};
    });
    auto reply = exchange(server.origin() + "/x");
    ASSERT_FALSE(reply);
    // The wording belongs to the client, so only the missing prefix and a text that is not empty
    // are required.
    EXPECT_FALSE(reply.error().starts_with("AI ")) << reply.error();
    EXPECT_FALSE(reply.error().empty());
  }
}

TEST(ChatExchange, TransportFailureCarriesTheClientDescription) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::closed_port());
  // A redirect that leads nowhere is no answer either: its 302 head must not be quoted.
  StandInServer redirecting([&](const auto&) {
    return ScriptedReply{302, "", "text/plain", 0, {{"Location", closed + "/moved"}}};
  });
  // Both addresses end at the closed port, the first directly and the second by following the
  // redirect, and both must give the same kind of error.
  for (const std::string& url :
       {closed + "/v1/chat/completions", redirecting.origin() + "/v1/chat/completions"}) {
    auto reply = exchange(url);
    ASSERT_FALSE(reply) << url;
    EXPECT_TRUE(reply.error().starts_with("AI 服务请求失败: ")) << reply.error();
    // The prefix alone is not enough: a description of the failure has to follow it.
    EXPECT_GT(reply.error().size(), std::string("AI 服务请求失败: ").size());
  }
}

TEST(ChatExchange, KeyWithControlCharacterIsRefusedBeforeSending) {
  StandInServer server([](const auto&) {
    return ScriptedReply{200, testing::completion_with("x")};
  });
  // A line feed in a header value would begin another header line, so such a key cannot travel as
  // one value. The third key is built with its length of 6, because a plain literal would end at
  // the null character and leave just "sk".
  const std::string keys[] = {"sk-abc\nX-Injected: 1", "sk-abc\r", std::string("sk\0abc", 6),
                              "sk\x7f"};
  for (const auto& key : keys) {
    auto reply = exchange(server.origin() + "/v1/chat/completions", key);
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with("AI 服务请求失败: ")) << reply.error();
    // Every key here begins with "sk", so its absence shows that the error text does not repeat
    // the key.
    EXPECT_EQ(reply.error().find("sk"), std::string::npos) << "key echoed: " << reply.error();
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST(AiResponse, MembersInOrderWithNulls) {
  // The reply fills both script and text, while content and error stay null. The members keep this
  // order, unlike the sorted ones in the request body.
  auto response = make_ai_response("你好", "qwen-max", "alibaba");
  EXPECT_EQ(
      to_json(response).dump(),
      R"({"script":"你好","content":null,"text":"你好","model":"qwen-max","provider":"alibaba","error":null})");
}

}  // namespace
}  // namespace lumora::ai_proxy
