// Tickets across customer, agent and administrator, internal notes included.
#include <algorithm>
#include <set>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using TicketsTest = PlatformTest;

// Follows support tickets over the HTTP API as customer, agent and administrator: filing,
// answering, closing, refusing bad input, concurrent writing, paging and sorting. Each test signs
// in first and passes the tokens along, since the token decides who owns a ticket, who may answer
// and what is visible. This helper builds the valid body that the tests send or alter by one
// field. Its userId is bait: the server has to take the owner from the token. Several expected
// totals rest on the ten demo tickets being present.
json new_ticket(const std::string& title) {
  return {{"title", title},
          {"content", "视频生成失败，提示超时"},
          {"category", "media"},
          {"priority", "high"},
          {"userId", "1"}};  // a body userId never decides the owner
}

TEST_F(TicketsTest, CustomerFilesAgentHandlesAndInternalNotesStayInternal) {
  std::string customer = api().login(kCustomerPhone, "user");
  std::string agent = api().login(kAgentPhone, "agent");

  Answer created = api().post("/api/tickets", new_ticket("无法生成视频"), customer);
  ASSERT_EQ(created.status, 201) << created.raw;
  EXPECT_EQ(created.body["success"], true);
  // A reference into the created answer, which therefore has to stay alive and unchanged until the
  // last comparison at the end of the test.
  const json& ticket = created.body["data"];
  // The body asked for user 1, but the signed-in customer is user 3 and becomes the owner.
  EXPECT_EQ(ticket["userId"], 3);
  EXPECT_EQ(ticket["agentId"], 2);
  EXPECT_EQ(ticket["status"], "pending");
  // rfind with position 0 can match only at the very start, so 0 means the number begins with TK.
  EXPECT_EQ(ticket["ticketNo"].get<std::string>().rfind("TK", 0), 0u);
  std::string path = "/api/tickets/" + std::to_string(ticket["id"].get<int>());

  // The request names no assignee; the agent who moves the ticket to processing becomes it.
  Answer accepted = api().put(path + "/status", {{"status", "processing"}}, agent);
  ASSERT_EQ(accepted.status, 200) << accepted.raw;
  EXPECT_EQ(accepted.body["data"]["assigneeId"], 2);
  EXPECT_EQ(accepted.body["data"]["assigneeName"], "演示代理商");

  ASSERT_EQ(api()
                .post(path + "/responses",
                      {{"content", "客户是老用户，优先处理"}, {"isInternal", true}}, agent)
                .status,
            201);
  // The role and name in this body are false on purpose. The stored reply must carry those of the
  // agent's account.
  Answer reply = api().post(
      path + "/responses",
      {{"content", "已定位问题，正在修复"}, {"userRole", "admin"}, {"userName", "冒充"}}, agent);
  ASSERT_EQ(reply.status, 201) << reply.raw;
  EXPECT_EQ(reply.body["data"]["userRole"], "agent");
  EXPECT_EQ(reply.body["data"]["userName"], "演示代理商");
  ASSERT_EQ(api().post(path + "/responses", {{"content", "谢谢"}}, customer).status, 201);
  // The attempt is refused outright, not stored as an ordinary reply; the counts below would
  // otherwise be one higher.
  expect_error(
      api().post(path + "/responses", {{"content", "偷偷备注"}, {"isInternal", true}}, customer),
      403);

  Answer seen_by_customer = api().get(path, customer);
  ASSERT_EQ(seen_by_customer.status, 200) << seen_by_customer.raw;
  const json& responses = seen_by_customer.body["data"]["responses"];
  // Three responses are stored: the internal note, the agent's reply and the customer's thanks.
  // The customer gets two and the agent all three. The size is asserted because the next lines
  // index into the list.
  ASSERT_EQ(responses.size(), 2u) << seen_by_customer.raw;
  EXPECT_EQ(responses[0]["content"], "已定位问题，正在修复");
  EXPECT_EQ(responses[1]["userRole"], "user");
  EXPECT_EQ(api().get(path, agent).body["data"]["responses"].size(), 3u);

  // Closing comes last because it ends the conversation: even the owner's reply is then refused.
  ASSERT_EQ(api().put(path + "/status", {{"status", "closed"}}, agent).status, 200);
  expect_error(api().post(path + "/responses", {{"content", "还有问题"}}, customer), 400, "已关闭");

  // A comma-separated status asks for tickets in either state, and the ticket just closed must not
  // be among them.
  Answer pending = api().get("/api/tickets?status=pending,processing", agent);
  for (const json& t : pending.body["data"]["list"]) EXPECT_NE(t["id"], ticket["id"]);
}

TEST_F(TicketsTest, InvalidTicketsAreRefused) {
  std::string customer = api().login(kCustomerPhone, "user");
  struct Case {
    std::string name;
    json body;
    std::string message;
  };
  json good = new_ticket("标题");
  // Changes a copy of the good body, so each case is wrong in exactly one field and the refusal
  // can be traced to it.
  auto with = [&](const std::string& key, json value) {
    json body = good;
    body[key] = std::move(value);
    return body;
  };
  auto without = [&](const std::string& key) {
    json body = good;
    body.erase(key);
    return body;
  };
  // A missing field or one of the wrong type is reported by its key, such as title, while a
  // present but unacceptable value gets a message written for the user.
  const std::vector<Case> cases = {
      {"missing title", without("title"), "title"},
      {"blank title", with("title", "   "), "请输入标题"},
      {"title as number", with("title", 7), "title"},
      {"unknown category", with("category", "hacking"), "请选择类别"},
      {"unknown priority", with("priority", "urgent!"), "请选择优先级"},
      {"content as list", with("content", json::array({"a"})), "content"},
      {"overlong title", with("title", std::string(101 * 3, 'x')), "标题不能超过"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().post("/api/tickets", c.body, customer), 400, c.message);
  }
  // The ten demo tickets only.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM tickets"), std::vector<std::string>{"10"});
  // The ticket exists and the agent is signed in, so the unknown state is what causes the 400.
  expect_error(
      api().put("/api/tickets/1/status", {{"status", "done"}}, api().login(kAgentPhone, "agent")),
      400, "状态");
}

TEST_F(TicketsTest, TwentyConcurrentWritersLoseNothing) {
  std::string customer = api().login(kCustomerPhone, "user");
  constexpr int kWriters = 20;
  // The vectors get their full size before any thread starts. Each writer touches only its own
  // index and nothing reallocates, so no lock is needed.
  std::vector<int> statuses(kWriters, 0);
  std::vector<std::string> numbers(kWriters);
  std::vector<std::string> errors(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back([&, i] {
      // The server's listen queue is short (5): in a burst the kernel may refuse or reset a
      // connection before the server ever reads it. Such a request is sent again; one that
      // was in fact handled would show up twice in the count below.
      auto post = [&] {
        return server().client()->Post("/api/tickets", bearer(customer),
                                       new_ticket("并发工单 " + std::to_string(i)).dump(),
                                       "application/json");
      };
      auto result = post();
      // At most three sends in all: the first, then attempts 1 and 2. Only a failed connection or
      // read is repeated; an HTTP answer of any status ends the loop.
      for (int attempt = 1;
           attempt < 3 && !result &&
           (result.error() == httplib::Error::Connection || result.error() == httplib::Error::Read);
           ++attempt) {
        result = post();
      }
      // The status stays 0, so the check after the joins fails and prints this error beside the
      // writer's index.
      if (!result) {
        errors[static_cast<std::size_t>(i)] = httplib::to_string(result.error());
        return;
      }
      statuses[static_cast<std::size_t>(i)] = result->status;
      // With exceptions switched off, a malformed body becomes a discarded value that fails
      // is_object(). An exception leaving the thread would end the whole test program.
      json body = json::parse(result->body, nullptr, false);
      if (body.is_object() && body["data"].is_object()) {
        numbers[static_cast<std::size_t>(i)] = body["data"]["ticketNo"];
      }
    });
  }
  // All writers must finish before the vectors are read, as the joins are what make their results
  // visible here.
  for (auto& writer : writers) writer.join();
  for (int i = 0; i < kWriters; ++i) {
    EXPECT_EQ(statuses[static_cast<std::size_t>(i)], 201)
        << i << " " << errors[static_cast<std::size_t>(i)];
  }
  // A set drops duplicates, so two tickets given the same number would leave fewer than twenty
  // entries.
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(),
            static_cast<std::size_t>(kWriters));

  Answer list = api().get("/api/tickets?pageSize=100&keyword=并发工单", customer);
  EXPECT_EQ(list.body["data"]["total"], kWriters) << list.raw;
  // Counted in the table as well as through the list, so a lost ticket (19) or one stored twice
  // (21) shows.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM tickets WHERE title LIKE '并发工单 %'"),
            std::vector<std::string>{std::to_string(kWriters)});
}

TEST_F(TicketsTest, ListsArePagedAndFiltered) {
  std::string admin = api().login(kAdminPhone, "admin");
  // Ten tickets at four a page make pages of 4, 4 and 2, hence a full second page and three pages
  // in all.
  Answer page = api().get("/api/tickets?page=2&pageSize=4", admin);
  ASSERT_EQ(page.status, 200) << page.raw;
  EXPECT_EQ(page.body["data"]["total"], 10);
  EXPECT_EQ(page.body["data"]["list"].size(), 4u);
  EXPECT_EQ(page.body["pagination"]["totalPages"], 3);
  // LIKE wildcards in the keyword are plain characters.
  EXPECT_TRUE(api().get("/api/tickets?keyword=%25", admin).body["data"]["list"].empty());
  EXPECT_EQ(api().get("/api/tickets?category=api_access", admin).body["data"]["total"], 1);
}

// Priority and state sort by their rank, not their spelling; other columns are refused.
TEST_F(TicketsTest, ListsSortByPriorityRankAndState) {
  std::string admin = api().login(kAdminPhone, "admin");
  // Returns one member of each row in the order received, so the callers can test the server's
  // ordering without sorting anything themselves.
  auto column = [&](const std::string& query, const std::string& member) {
    Answer a = api().get("/api/tickets?pageSize=100&" + query, admin);
    EXPECT_EQ(a.status, 200) << a.raw;
    std::vector<std::string> out;
    for (const auto& t : a.body["data"]["list"]) out.push_back(t[member].get<std::string>());
    return out;
  };
  // Lowest first. Sorted by spelling the order would be high, low, medium, urgent, which the
  // checks below would reject.
  const std::vector<std::string> kRank = {"low", "medium", "high", "urgent"};
  auto rank = [&](const std::string& p) {
    // The position in the list is the rank: low is 0 and urgent is 3. A value not listed gets 4
    // and counts as highest.
    return std::find(kRank.begin(), kRank.end(), p) - kRank.begin();
  };
  auto up = column("sort=priority&order=ascend", "priority");
  ASSERT_GE(up.size(), 2u);
  EXPECT_TRUE(
      std::is_sorted(up.begin(), up.end(), [&](auto& a, auto& b) { return rank(a) < rank(b); }));
  // The comparison is turned round, so is_sorted accepts falling ranks; equal neighbours pass in
  // both directions.
  auto down = column("sort=priority&order=descend", "priority");
  EXPECT_TRUE(std::is_sorted(down.begin(), down.end(),
                             [&](auto& a, auto& b) { return rank(a) > rank(b); }));
  auto times = column("sort=createdAt&order=ascend", "createdAt");
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  expect_error(api().get("/api/tickets?sort=title", admin), 400, "排序字段无效");
  // The direction has to be one of the API's own words, such as ascend; the SQL keyword is refused
  // even with a valid column.
  expect_error(api().get("/api/tickets?sort=priority&order=ASC", admin), 400, "排序方向无效");
}

}  // namespace
}  // namespace lumora::test
