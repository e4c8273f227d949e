// The page bridge's envelopes: values, refusals and their codes.
#include "lib/page_bridge.hpp"

#include <gtest/gtest.h>

#include <future>

namespace lumora {
namespace {

using namespace std::chrono_literals;

// Sends messages to a PageBridge as JSON text and compares the parsed reply envelopes. The fixture
// holds the registry the bridge looks commands up in and a list that collects forwarded events;
// ask and ask_text turn the callback reply into a return value.
class Bridge : public ::testing::Test {
 protected:
  // Runs after bridge_ is built, so the tests rely on the bridge seeing commands that are added to
  // the registry later.
  void SetUp() override {
    registry_.add("ping", [](const CommandCall& call) -> Result<Json> {
      return Json{{"args", call.args}};
    });
    // The lone 0xFF byte is not valid UTF-8, and the JSON library's dump throws on such text by
    // default. The expected answer has the replacement character U+FFFD in its place.
    registry_.add("broken", [](const CommandCall&) -> Result<Json> { return fail("坏了\xFF"); });
  }

  Json ask(const Json& message) { return ask_text(message.dump()); }

  Json ask_text(const std::string& text) {
    // The reply comes through a callback, possibly from another thread, so a promise carries it
    // back. After 30 seconds the result is the string "no answer", which fails the comparison
    // instead of hanging the run.
    std::promise<std::string> answer;
    auto future = answer.get_future();
    // The callback must be called only once: a second set_value on the same promise throws.
    bridge_.handle(text, [&answer](std::string reply) { answer.set_value(std::move(reply)); });
    if (future.wait_for(30s) != std::future_status::ready) return "no answer";
    return Json::parse(future.get());
  }

  // registry_ and events_ come before bridge_ because it uses both. Members are destroyed in
  // reverse order, so they outlive it.
  CommandRegistry registry_;
  std::vector<std::pair<std::string, Json>> events_;
  PageBridge bridge_{registry_, "secret",
                     [this](const std::string& n, const Json& p) { events_.emplace_back(n, p); }};
};

TEST_F(Bridge, AnswersInvocationsWithEnvelopes) {
  struct Case {
    const char* name;
    Json message;
    Json answer;
  };
  const Case cases[] = {
      {"known command",
       {{"token", "secret"}, {"kind", "invoke"}, {"cmd", "ping"}, {"args", {{"a", 1}}}},
       {{"ok", true}, {"value", {{"args", {{"a", 1}}}}}}},
      {"args default to an empty object",
       {{"token", "secret"}, {"kind", "invoke"}, {"cmd", "ping"}},
       {{"ok", true}, {"value", {{"args", Json::object()}}}}},
      {"unknown command",
       {{"token", "secret"}, {"kind", "invoke"}, {"cmd", "PING"}},
       {{"ok", false}, {"error", "未找到命令: PING"}, {"code", "unknown_command"}}},
      {"failure text with bad bytes",
       {{"token", "secret"}, {"kind", "invoke"}, {"cmd", "broken"}},
       {{"ok", false}, {"error", "坏了\xEF\xBF\xBD"}, {"code", "failed"}}},
      {"wrong token",
       {{"token", "guess"}, {"kind", "invoke"}, {"cmd", "ping"}},
       {{"ok", false}, {"error", "forbidden"}, {"code", "forbidden"}}},
      {"token of another type",
       {{"token", 1}, {"kind", "invoke"}, {"cmd", "ping"}},
       {{"ok", false}, {"error", "forbidden"}, {"code", "forbidden"}}},
      {"no token",
       {{"kind", "invoke"}, {"cmd", "ping"}},
       {{"ok", false}, {"error", "forbidden"}, {"code", "forbidden"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ask(c.message), c.answer) << c.name;
  // Text that does not parse yields no token, so it gets the same refusal as a wrong one.
  EXPECT_EQ(ask_text("{not json"),
            Json({{"ok", false}, {"error", "forbidden"}, {"code", "forbidden"}}));
}

// The code travels beside the text from wherever the failure arose: a command's own code,
// a plain text failure, the permission check and a granted service that fails.
TEST(BridgeCodes, EveryRefusalCarriesItsCode) {
  CommandRegistry registry;
  registry.add("stopped", [](const CommandCall&) -> CommandResult {
    return std::unexpected(CommandError(host_error::kComposeCancelled, "已取消合成"));
  });
  // The service callback fails every call. A "permission_denied" answer therefore comes from the
  // check ahead of it, and "failed" shows that a granted operation reached it. The event callback
  // is left empty since no case sends an event.
  PageBridge bridge(
      registry, "secret", {},
      [](const std::string&, const std::string&, const Json&,
         std::function<void(Result<OrderedJson>)> reply) { reply(fail("托盘图标已存在: a")); });
  struct Case {
    const char* name;
    Json message;
    Json answer;
  };
  const Case cases[] = {
      {"command's own code",
       {{"token", "secret"}, {"kind", "invoke"}, {"cmd", "stopped"}},
       {{"ok", false}, {"error", "已取消合成"}, {"code", "compose_cancelled"}}},
      {"operation not granted",
       {{"token", "secret"}, {"kind", "service"}, {"service", "window"}, {"op", "setSize"}},
       {{"ok", false},
        {"error", "权限不足: 窗口未被授予 window.setSize"},
        {"code", "permission_denied"}}},
      {"granted service that fails",
       {{"token", "secret"}, {"kind", "service"}, {"service", "tray"}, {"op", "new"}},
       {{"ok", false}, {"error", "托盘图标已存在: a"}, {"code", "failed"}}},
  };
  for (const auto& c : cases) {
    std::promise<std::string> answer;
    bridge.handle(c.message.dump(),
                  [&answer](std::string reply) { answer.set_value(std::move(reply)); });
    // The future may be taken after the reply was set, because the promise's shared state keeps
    // the value.
    auto future = answer.get_future();
    // Stops before get, which would block forever without a reply.
    ASSERT_EQ(future.wait_for(30s), std::future_status::ready) << c.name;
    EXPECT_EQ(Json::parse(future.get()), c.answer) << c.name;
  }
}

TEST_F(Bridge, ForwardsPageEvents) {
  EXPECT_EQ(
      ask({{"token", "secret"}, {"kind", "event"}, {"name", "demo:ping"}, {"payload", {1, 2}}}),
      Json({{"ok", true}, {"value", nullptr}}));
  // ask has already waited for the reply, so this needs the event to be delivered before the reply
  // is sent.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].first, "demo:ping");
  EXPECT_EQ(events_[0].second, Json({1, 2}));
}

TEST(BridgeToken, IsFreshAndLong) {
  auto a = make_bridge_token();
  EXPECT_EQ(a.size(), 64u);
  // Two calls in a row must differ, so the token cannot be a constant.
  EXPECT_NE(a, make_bridge_token());
}

}  // namespace
}  // namespace lumora
