// The WinHTTP client against the loopback stand-in: the total time limit, the https-only
// rule and the body limit, which the chat exchange tests do not reach.
#include "lib/http_client.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "../ai_proxy/stand_in_server.hpp"

namespace {

using lumora::HttpClient;
using lumora::HttpRequest;
using lumora::testing::ScriptedReply;
using lumora::testing::StandInServer;

// Holds the stand-in's answer until the test lets it go.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    // The predicate covers a gate opened before the wait began as well as spurious wakeups.
    opened_.wait(lock, [&] { return open_; });
  }
  // The gate stays open afterwards, so later waits return at once.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

HttpRequest post(const std::string& url) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.headers = {{"Content-Type", "application/json"}};
  r.body = "{}";
  return r;
}

TEST(WinHttpClient, TheTotalLimitEndsARequestThatGetsNoAnswer) {
  // Declared before the server so that it is destroyed after it; the handler uses the gate by
  // reference.
  Gate gate;
  StandInServer server([&](const auto&) {
    gate.wait();
    return ScriptedReply{200, "late"};
  });
  auto client = HttpClient::create({.total_timeout = std::chrono::milliseconds(300)});
  ASSERT_TRUE(client) << client.error();
  auto answer = (*client)->send(post(server.origin() + "/v1/chat/completions"));
  // Opened before any assertion, because a fatal one returns from the test and would leave the
  // handler waiting.
  gate.open();
  ASSERT_FALSE(answer) << answer->status;
  EXPECT_TRUE(answer.error().starts_with("Timeout was reached")) << answer.error();
  // The request did arrive, so the limit ran out while waiting for the answer and not while
  // connecting. The count also shows it was sent just once.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(WinHttpClient, HttpsOnlyRequestsNeverGoOutInPlainHttp) {
  StandInServer server([](const auto&) { return ScriptedReply{200, "{}"}; });
  auto client = HttpClient::create({});
  ASSERT_TRUE(client);
  auto request = post(server.origin() + "/x");
  request.https_only = true;
  auto answer = (*client)->send(request);
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "Unsupported protocol: http");
  // The refusal comes before anything is sent, so the server saw no request.
  EXPECT_TRUE(server.requests().empty());
  // A file URL is refused even though https_only is not set on this request.
  auto file = (*client)->send(post("file:///C:/windows/win.ini"));
  EXPECT_FALSE(file);
}

TEST(WinHttpClient, BodiesOverTheLimitAreRefusedWithTheStatusKept) {
  struct Case {
    const char* what;
    ScriptedReply reply;
  };
  // Both bodies exceed the limit of 10 set below, the second by a single byte, which tests the
  // boundary.
  const Case cases[] = {
      {"announced", ScriptedReply{200, std::string(64, 'x')}},
      {"not announced in time", ScriptedReply{200, std::string(11, 'x')}},
  };
  for (const auto& c : cases) {
    StandInServer server([&](const auto&) { return c.reply; });
    auto client = HttpClient::create({});
    ASSERT_TRUE(client);
    auto request = post(server.origin() + "/x");
    request.max_body_bytes = 10;
    // An oversized body does not make receive fail: the receipt keeps status 200, the reason goes
    // into body_error, and the body is left empty instead of cut to ten bytes.
    auto receipt = (*client)->receive(request);
    ASSERT_TRUE(receipt) << c.what << ": " << receipt.error();
    EXPECT_EQ(receipt->response.status, 200) << c.what;
    EXPECT_EQ(receipt->body_error, "响应超过大小上限 10 字节") << c.what;
    EXPECT_EQ(receipt->response.body, "") << c.what;
  }
}

TEST(WinHttpClient, ResponseHeadersAndProgressAsTheServerSentThem) {
  StandInServer server([](const auto&) {
    ScriptedReply reply{201, "abcdef", "text/plain"};
    reply.headers = {{"X-Request-Id", "r-1"}};
    return reply;
  });
  auto client = HttpClient::create({});
  ASSERT_TRUE(client);
  auto request = post(server.origin() + "/x?q=1");
  size_t seen = 0, announced = 0;
  // The pieces are summed because the body may come in several parts, while the total is simply
  // the last one reported. Both must end at 6, the length of "abcdef".
  request.on_body = [&](size_t piece, size_t total) {
    seen += piece;
    announced = total;
  };
  auto answer = (*client)->send(request);
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer->status, 201);
  EXPECT_EQ(answer->body, "abcdef");
  EXPECT_EQ(seen, 6u);
  EXPECT_EQ(announced, 6u);
  bool found = false;
  // Searches the whole list, since the response may carry other headers in any order.
  for (const auto& [name, value] : answer->headers)
    found |= name == "X-Request-Id" && value == "r-1";
  EXPECT_TRUE(found);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/x?q=1");
  EXPECT_EQ(server.requests()[0].body, "{}");
}

}  // namespace
