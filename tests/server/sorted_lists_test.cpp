// Lists the platform pages and sorts: a column from the list's own table orders the rows both
// ways, and any other name or direction in the address is refused before it can reach SQL.
#include <algorithm>
#include <vector>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using SortedListsTest = PlatformTest;

struct Refusal {
  std::string query;
  std::string message;
};

struct SortedList {
  std::string role;  // who reads the list: "admin" or "agent"
  std::string path;  // with the query that asks for every row on one page
  std::string rows;  // where the rows sit in the answer
  std::string field;
  std::string member;  // the rows' member the field sorts by
  std::vector<Refusal> refused;
};

TEST_F(SortedListsTest, EachListSortsByItsOwnColumnsAndRefusesOthers) {
  std::string admin = api().login(kAdminPhone, "admin");
  std::string agent = api().login(kAgentPhone, "agent");
  // A sign-out adds a second kind of entry to the operation log.
  std::string other = api().login(kAgentPhone, "agent");
  ASSERT_EQ(api().post("/api/auth/logout", json::object(), other).status, 200);

  const SortedList lists[] = {
      {"admin",
       "/api/admin/logs?pageSize=100",
       "/data/data",
       "action",
       "action",
       {{"sort=detail", "排序字段无效"},
        {"sort=action%20--", "排序字段无效"},
        {"sort=createdAt&order=up", "排序方向无效"}}},
      {"admin",
       "/api/admin/announcements/list?pageSize=100",
       "/data/list",
       "status",
       "status",
       {{"sort=content", "排序字段无效"}}},
      {"admin",
       "/api/admin/earnings?pageSize=100",
       "/data/records",
       "amount",
       "amount",
       {{"sort=agent_id", "排序字段无效"}}},
      {"agent",
       "/api/agent/settlement/records?pageSize=100",
       "/data/list",
       "amount",
       "amount",
       {{"sort=description", "排序字段无效"}}},
  };
  for (const SortedList& list : lists) {
    SCOPED_TRACE(list.path + " by " + list.field);
    const std::string& token = list.role == "admin" ? admin : agent;
    auto sorted = [&](const std::string& order) {
      Answer a = api().get(list.path + "&sort=" + list.field + "&order=" + order, token);
      EXPECT_EQ(a.status, 200) << a.raw;
      std::vector<json> out;
      for (const auto& row : a.body.value(json::json_pointer(list.rows), json::array())) {
        out.push_back(row.at(list.member));
      }
      return out;
    };
    auto up = sorted("ascend");
    ASSERT_GE(up.size(), 2u);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    auto down = sorted("descend");
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    std::string base = list.path.substr(0, list.path.find('?'));
    for (const Refusal& r : list.refused) {
      SCOPED_TRACE(r.query);
      expect_error(api().get(base + "?" + r.query, token), 400, r.message);
    }
  }
  // Another of the earnings' own columns is taken.
  EXPECT_EQ(api().get("/api/admin/earnings?pageSize=100&sort=type&order=ascend", admin).status,
            200);
}

}  // namespace
}  // namespace lumora::test
