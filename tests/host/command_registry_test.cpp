// The command registry: dispatch, one answer per call, refused arguments and threads.
#include "lib/command_registry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <vector>

namespace lumora {
namespace {

using namespace std::chrono_literals;

struct Echo {
  std::string text;
};

Result<Echo> decode_echo(const Json& j) {
  // The order of the checks matters: j is const, and reading a missing key of a const Json with []
  // is undefined.
  if (!j.is_object() || !j.contains("text") || !j["text"].is_string()) {
    return fail("missing field `text`");
  }
  return Echo{j["text"].get<std::string>()};
}

// Dispatches and waits for the answer; a registry that never answers fails the test
// instead of hanging it.
std::optional<Result<Json>> call(const CommandRegistry& registry, std::string_view name,
                                 Json args) {
  auto promise = std::make_shared<std::promise<Result<Json>>>();
  auto future = promise->get_future();
  auto reply = [promise](Result<OrderedJson> r) {
    promise->set_value(r ? Result<Json>(Json(*r)) : Result<Json>(fail(r.error())));
  };
  if (!registry.dispatch(name, std::move(args), reply)) {
    return std::nullopt;
  }
  if (future.wait_for(30s) != std::future_status::ready) return Result<Json>(fail("no answer"));
  return future.get();
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    registry_.add("probe", [](const CommandCall&) -> Result<Json> {
      return Json{{"found", true}};
    });
    registry_.add("echo", [](const CommandCall& call) -> Result<Json> {
      auto payload = take_payload<Echo>(call, decode_echo);
      if (!payload) return fail(payload.error());
      return Json(payload->text);
    });
    registry_.add("stateful", [](const CommandCall& call) -> Result<Json> {
      auto state = take_state(call);
      if (!state) return fail(state.error());
      return Json((*state)->provider);
    });
    registry_.add("refuse", [](const CommandCall&) -> Result<Json> { return fail("不行"); });
    registry_.add("throws", [](const CommandCall&) -> Result<Json> { return Json::parse("{"); });
  }
  CommandRegistry registry_;
};

// EXPECT_FALSE looks at the outer optional: a difference in case, a trailing space or a mere
// prefix must leave the call undispatched.
TEST_F(Registry, MatchesExactNamesOnly) {
  for (const char* name : {"Probe", "PROBE", "probe ", "prob", "", "unknown"}) {
    EXPECT_FALSE(call(registry_, name, Json::object())) << name;
  }
  EXPECT_EQ(unknown_command_error("Probe"), "未找到命令: Probe");
}

TEST_F(Registry, ReadsArgumentsFromPayloadOnly) {
  struct Case {
    const char* name;
    Json args;
    Result<Json> expected;
  };
  const Case cases[] = {
      {"extra members ignored", {{"extra", 1}}, Json{{"found", true}}},
      {"", Json::object(), Json{{"found", true}}},
  };
  for (const auto& c : cases) EXPECT_EQ(call(registry_, "probe", c.args), c.expected) << c.name;

  const Case echo_cases[] = {
      {"payload decoded", {{"payload", {{"text", "hi"}}}, {"other", 2}}, Json("hi")},
      {"payload missing", {{"text", "hi"}}, fail("命令 echo 缺少参数 payload")},
      {"payload not an object",
       {{"payload", 5}},
       fail("命令 echo 的参数 payload 无效: missing field `text`")},
      {"args not an object", Json::array(), fail("命令 echo 缺少参数 payload")},
  };
  for (const auto& c : echo_cases) EXPECT_EQ(call(registry_, "echo", c.args), c.expected) << c.name;
}

TEST_F(Registry, ReachesStateOnlyOnceRegistered) {
  EXPECT_EQ(call(registry_, "stateful", Json::object()),
            Result<Json>(fail("命令 stateful 缺少参数 state")));
  registry_.set_state(std::make_shared<const AppState>(AppState{.provider = "volcano"}));
  EXPECT_EQ(call(registry_, "stateful", Json::object()), Result<Json>(Json("volcano")));
  EXPECT_EQ(call(registry_, "refuse", Json::object()), Result<Json>(fail("不行")));
  auto thrown = call(registry_, "throws", Json::object());
  ASSERT_TRUE(thrown && !thrown->has_value());
  EXPECT_TRUE(thrown->error().starts_with("命令 throws 执行异常: ")) << thrown->error();
}

TEST_F(Registry, ResultsKeepTheirMemberOrder) {
  registry_.add("ordered", [](const CommandCall&) -> Result<OrderedJson> {
    OrderedJson out;
    out["script"] = "s";
    out["content"] = nullptr;
    out["error"] = nullptr;
    return out;
  });
  std::promise<Result<OrderedJson>> answer;
  ASSERT_TRUE(registry_.dispatch("ordered", Json::object(),
                                 [&answer](Result<OrderedJson> r) { answer.set_value(r); }));
  EXPECT_EQ(answer.get_future().get()->dump(), R"({"script":"s","content":null,"error":null})");
}

TEST_F(Registry, SlowCommandsRunSideBySide) {
  // "first" cannot finish until "second" has run: a queue would deadlock here. (A mutex and
  // condition variable rather than std::latch: the mingw libstdc++ that builds the Windows
  // runner can lose a latch's wake-up.)
  std::mutex mutex;
  std::condition_variable changed;
  bool second_done = false;
  registry_.add("first", [&](const CommandCall&) -> Result<Json> {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return second_done; });
    return Json("first");
  });
  registry_.add("second", [&](const CommandCall&) -> Result<Json> {
    std::lock_guard lock(mutex);
    second_done = true;
    changed.notify_all();
    return Json("second");
  });
  auto first =
      std::async(std::launch::async, [&] { return call(registry_, "first", Json::object()); });
  auto second = call(registry_, "second", Json::object());
  EXPECT_EQ(second, Result<Json>(Json("second")));
  EXPECT_EQ(first.get(), Result<Json>(Json("first")));
}

TEST(RegistryStart, AThreadThatCannotStartBecomesTheCommandsError) {
  // As std::thread reports an exhausted system: the command fails, the caller gets its answer.
  CommandRegistry registry([](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  bool ran = false;
  registry.add("compose", [&ran](const CommandCall&) -> Result<Json> {
    ran = true;
    return Json(true);
  });
  std::vector<Result<OrderedJson>> answers;
  ASSERT_TRUE(registry.dispatch("compose", Json::object(), [&answers](Result<OrderedJson> r) {
    answers.push_back(std::move(r));
  }));
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_FALSE(answers[0].has_value());
  EXPECT_TRUE(answers[0].error().starts_with("命令 compose 无法启动: ")) << answers[0].error();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lumora
