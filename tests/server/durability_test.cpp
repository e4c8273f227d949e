// Through the HTTP layer: mutated bodies are refused, never answered with a server error, and a
// server killed in the middle of writes keeps every write it acknowledged.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using DurabilityTest = PlatformTest;

// Shallow mutations: every member replaced by values of other kinds, members dropped, the text
// cut short or with bytes changed.
std::vector<std::string> mutations_of(const json& seed, std::mt19937& random) {
  const std::vector<json> values = {nullptr,
                                    "",
                                    0,
                                    -1,
                                    1.5,
                                    1e308,
                                    9223372036854775807LL,
                                    -9223372036854775807LL,
                                    true,
                                    json::array(),
                                    json::object(),
                                    std::string(5000, 'x'),
                                    "13800000001",
                                    "<script>",
                                    "\xE4\xBD"};
  std::vector<std::string> out;
  for (const auto& [key, original] : seed.items()) {
    for (const auto& value : values) {
      json changed = seed;
      changed[key] = value;
      out.push_back(changed.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    json dropped = seed;
    dropped.erase(key);
    out.push_back(dropped.dump());
  }
  std::string text = seed.dump();
  for (int i = 0; i < 12; ++i) {
    out.push_back(text.substr(0, random() % text.size()));
    std::string flipped = text;
    flipped[random() % flipped.size()] = static_cast<char>(random() % 256);
    out.push_back(flipped);
  }
  out.push_back("[]");
  out.push_back("\"text\"");
  out.push_back("null");
  return out;
}

TEST_F(DurabilityTest, MutatedBodiesAreRefusedWithoutAServerError) {
  std::string customer = api().login(kCustomerPhone, "user");
  std::string agent = api().login(kAgentPhone, "agent");
  std::string admin = api().login(kAdminPhone, "admin");
  struct Seed {
    const char* method;
    const char* path;
    const std::string& token;
    json body;
  } seeds[] = {
      {"POST",
       "/api/auth/login",
       customer,
       {{"phone", kCustomerPhone}, {"password", "wrong-pass"}, {"loginType", "user"}}},
      {"POST",
       "/api/tickets",
       customer,
       {{"title", "t"}, {"content", "c"}, {"category", "media"}, {"priority", "high"}}},
      {"POST",
       "/api/acquisition/tasks",
       customer,
       {{"title", "任务"}, {"channel", "douyin"}, {"targetCount", 5}}},
      {"POST", "/api/share/codes", customer, {{"platform", "douyin"}, {"title", "活动"}}},
      {"PUT",
       "/api/account/password",
       customer,
       {{"oldPassword", "wrong-old"}, {"newPassword", "Another@2026"}}},
      {"PUT", "/api/auth/me", customer, {{"name", "客户"}}},
      {"POST", "/api/agent/customers", agent, {{"phone", "13900000077"}, {"name", "新客户"}}},
      {"POST",
       "/api/admin/announcements/create",
       admin,
       {{"title", "公告"}, {"content", "内容"}, {"audience", "all"}, {"status", "published"}}},
  };
  std::mt19937 random(20260104);
  int sent = 0;
  for (const auto& seed : seeds) {
    for (const auto& body : mutations_of(seed.body, random)) {
      httplib::Headers headers = {{"Authorization", "Bearer " + seed.token}};
      auto res = std::string(seed.method) == "POST"
                     ? api().raw().Post(seed.path, headers, body, "application/json")
                     : api().raw().Put(seed.path, headers, body, "application/json");
      ASSERT_TRUE(res) << seed.path << " " << body.substr(0, 200);
      EXPECT_LT(res->status, 500) << seed.path << " " << body.substr(0, 200) << "\n" << res->body;
      ++sent;
    }
  }
  EXPECT_GT(sent, 300);
  EXPECT_EQ(api().get("/api/version/latest").status, 200);
}

TEST_F(DurabilityTest, AKillDuringWritesLosesNoAcknowledgedWrite) {
  std::string customer = api().login(kCustomerPhone, "user");
  const int port = server().port();
  std::mutex mutex;
  std::condition_variable progressed;
  std::set<std::string> acknowledged;
  std::atomic<bool> killed{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      httplib::Client client("127.0.0.1", port);
      client.set_bearer_token_auth(customer);
      for (int i = 0; !killed; ++i) {
        std::string title = "写入-" + std::to_string(w) + "-" + std::to_string(i);
        json body = {
            {"title", title}, {"content", "内容"}, {"category", "media"}, {"priority", "high"}};
        auto res = client.Post("/api/tickets", body.dump(), "application/json");
        if (!res) continue;
        if (res->status != 201) continue;
        std::lock_guard lock(mutex);
        acknowledged.insert(title);
        progressed.notify_all();
      }
    });
  }
  {
    std::unique_lock lock(mutex);
    progressed.wait(lock, [&] { return acknowledged.size() >= 200; });
  }
  // Killed while the writers keep going: some requests are in flight.
  ::kill(server().pid(), SIGKILL);
  int status = 0;
  waitpid(server().pid(), &status, 0);
  killed = true;
  for (auto& writer : writers) writer.join();

  std::vector<std::string> stored_list =
      database().column("SELECT title FROM tickets WHERE title LIKE '写入-%'");
  std::set<std::string> stored(stored_list.begin(), stored_list.end());
  std::size_t lost = 0;
  for (const auto& title : acknowledged) lost += stored.count(title) == 0;
  EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged writes";
  // The data folder opens again after the kill.
  start();
  EXPECT_EQ(api().get("/api/version/latest").status, 200);
}

}  // namespace
}  // namespace lumora::test
