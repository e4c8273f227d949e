// Query plans of the read paths: every statement a page's request runs, read back with
// EXPLAIN QUERY PLAN on the seeded database, must reach the rows it needs through an index
// (no pass over a large table) and, for a customer's or an agent's page, sort and group
// without a temporary B-tree. A row per read path; add yours below.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/query.hpp"
#include "in_process_platform.hpp"

namespace lumora::platform {
namespace {

using json = nlohmann::json;

// Tables that grow with the platform's use; a pass over one of them is a finding.
const std::set<std::string> kLargeTables = {
    "token_usage", "share_scans",    "comment_deliveries", "comment_task_runs",
    "leads",       "lead_followups", "recruit_candidates", "operation_logs",
    "login_logs",  "tickets",        "ticket_responses",   "ledger_entries",
    "users",       "sessions",       "notifications",      "ai_history",
};

// A read path that does not pass the check yet carries FAILS_TODAY("what is wrong"): its
// findings are printed, not failed, and the test fails once it passes, so the mark goes with
// the fix.
#define FAILS_TODAY(why) why

// The role decides three things: which account signs in, whose token is sent, and whether
// temporary sorts count as findings, which they do for roles other than admin. It must be one of
// the keys of kPhones.
struct ReadPath {
  const char* role;  // customer (13800000003), agent (13800000002) or admin (13800000001)
  const char* method;
  const char* path;  // with its query
  // Null means the path must have no findings. A text turns the expectation round: the row then
  // fails when nothing is found.
  const char* fails_today = nullptr;
};

// One row per read path: {role, method, path with query}, and FAILS_TODAY("why") while its plan
// still shows a finding.
// clang-format off
const ReadPath kReadPaths[] = {
    {"customer", "GET", "/api/auth/me"},
    {"customer", "GET", "/api/tickets?page=1&pageSize=20"},
    {"customer", "GET", "/api/tickets/stats/summary"},
    {"customer", "GET", "/api/recruitment/jobs"},
    {"customer", "GET", "/api/recruitment/candidates?page=1&pageSize=20"},
    {"customer", "GET", "/api/recruitment/pipeline/stats"},
    {"customer", "GET", "/api/acquisition/dashboard?period=month"},
    {"customer", "GET", "/api/acquisition/leads?page=1&pageSize=20"},
    {"customer", "GET", "/api/token-stats/stats"},
    {"customer", "GET", "/api/token-stats/daily"},
    {"customer", "GET", "/api/dashboard-stats/customer-summary"},
    {"customer", "GET", "/api/share/records"},
    {"customer", "GET", "/api/share/records?page=3&pageSize=10&sort=lastVisit&order=ascend"},
    {"customer", "GET", "/api/share/records?search=%E6%8E%A2%E8%AE%BF&status=pending"},
    {"customer", "GET", "/api/share/records?status=converted&sort=firstVisit&order=ascend"},
    {"customer", "GET", "/api/share/dashboard?period=month"},
    {"customer", "GET", "/api/share/codes"},
    {"customer", "GET", "/api/acquisition/dashboard?period=week"},
    {"customer", "GET", "/api/acquisition/dashboard?period=quarter"},
    {"customer", "GET", "/api/acquisition/leads?page=2&pageSize=5&status=new&search=%E5%BC%A0"},
    {"customer", "GET", "/api/acquisition/tasks"},
    {"customer", "GET", "/api/recruitment/jobs?status=recruiting"},
    {"customer", "GET", "/api/recruitment/candidates?status=contacted&jobId=1"},
    {"customer", "GET", "/api/token-stats/daily?days=30"},
    {"customer", "GET", "/api/account/usage-stats"},
    {"customer", "GET", "/api/auto-comment/tasks"},
    {"customer", "GET", "/api/materials?page=1&pageSize=20"},
    {"customer", "GET", "/api/materials?type=copywriting&keyword=%E6%96%B0"},
    {"customer", "GET", "/api/ai-enhanced/history"},
    {"customer", "GET", "/api/notifications?type=system"},
    {"customer", "GET", "/api/auth/login-logs"},
    {"customer", "GET", "/api/auth/login-logs?action=login&status=success"},
    {"customer", "GET", "/api/social/accounts"},
    {"customer", "GET", "/api/social/accounts?platform=douyin"},
    {"customer", "GET", "/api/social/accounts/stats"},
    {"customer", "GET", "/api/digital-human/humans"},
    {"customer", "GET", "/api/voice-clone/voices"},
    {"customer", "GET", "/api/voice-clone/videos"},
    {"customer", "GET", "/api/notifications"},
    {"customer", "GET", "/api/comment-delivery/records"},
    {"agent", "GET", "/api/agent/settlement/overview"},
    {"agent", "GET", "/api/agent/settlement/records"},
    {"agent", "GET", "/api/agent/settlement/records?page=4&pageSize=5"},
    {"agent", "GET", "/api/agent/settlement/records?sort=amount&order=ascend", FAILS_TODAY("a column the reader picks: the agent's ids sorted in a temp B-tree from the ledger index alone")},
    {"agent", "GET", "/api/agent/usage"},
    {"agent", "GET", "/api/agent/customers"},
    {"agent", "GET", "/api/agent/customers?keyword=%E6%BC%94%E7%A4%BA&status=active"},
    {"agent", "GET", "/api/agent/customers/3"},
    {"agent", "GET", "/api/agent/statistics"},
    {"agent", "GET", "/api/agent/statistics?period=month"},
    {"agent", "GET", "/api/dashboard-stats/agent/business-lines"},
    {"agent", "GET", "/api/referral/users"},
    {"agent", "GET", "/api/tickets?page=1&pageSize=20"},
    {"admin", "GET", "/api/admin/dashboard"},
    {"admin", "GET", "/api/admin/earnings"},
    {"admin", "GET", "/api/admin/api-providers/usage"},
    {"admin", "GET", "/api/admin/logs?page=1&pageSize=20"},
    {"admin", "GET", "/api/admin/customers?page=1&pageSize=20"},
    {"admin", "GET", "/api/agent/usage"},
    {"admin", "GET", "/api/agent/settlement/overview"},
    {"admin", "GET", "/api/agent/settlement/records?page=2&pageSize=20", FAILS_TODAY("the whole ledger's count and the page's offset pass over the ledger's time index")},
    {"admin", "GET", "/api/agent/statistics"},
    {"admin", "GET", "/api/dashboard-stats/agent/business-lines"},
    {"admin", "GET", "/api/tickets?page=1&pageSize=20"},
    {"customer", "GET", "/api/tickets?status=pending,processing&category=media&agentId=2"},
    {"customer", "GET", "/api/tickets?keyword=%E8%A7%86%E9%A2%91"},
    {"customer", "GET", "/api/tickets/1"},
    {"agent", "GET", "/api/tickets?status=pending&priority=high&userId=3"},
    {"agent", "GET", "/api/tickets?keyword=%E8%A7%86%E9%A2%91"},
    {"agent", "GET", "/api/tickets/stats/summary"},
    {"agent", "GET", "/api/tickets/stats/summary?agentId=2"},
    {"admin", "GET", "/api/tickets?status=pending&agentId=2"},
    {"admin", "GET", "/api/tickets?userId=3"},
    {"admin", "GET", "/api/tickets/stats/summary"},
    {"admin", "GET", "/api/admin/earnings?agentId=2&startDate=2026-01-01&endDate=2026-12-31&type=agent_settlement"},
    {"admin", "GET", "/api/admin/earnings?startDate=2026-01-01&page=2"},
    {"admin", "GET", "/api/admin/agents?status=active&level=city"},
    {"admin", "GET", "/api/admin/agents?keyword=%E4%BB%A3%E7%90%86"},
    {"admin", "GET", "/api/admin/logs?action=%E5%88%9B%E5%BB%BA&startDate=2026-01-01&endDate=2026-12-31"},
    {"admin", "GET", "/api/admin/logs/stats?days=30"},
    {"admin", "GET", "/api/admin/announcements/list?status=published"},
    {"admin", "GET", "/api/version/versions?platform=windows"},
};
// clang-format on

const std::map<std::string, std::string> kPhones = {
    {"customer", "13800000003"}, {"agent", "13800000002"}, {"admin", "13800000001"}};

std::string upper(std::string text) {
  // toupper is undefined for negative values, so each byte is taken as unsigned char; the
  // statements may hold text outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The plan names a table by its alias where the statement gives one.
std::map<std::string, std::string> table_aliases(const std::string& sql) {
  // Words that can follow a table name without being its alias. Without this list "FROM tickets
  // WHERE" would record WHERE as another name for tickets.
  static const std::set<std::string> kNotAliases = {
      "WHERE",  "ON",     "JOIN",      "LEFT",    "INNER", "CROSS",  "NATURAL",   "GROUP",
      "ORDER",  "LIMIT",  "USING",     "UNION",   "SET",   "AND",    "OR",        "WINDOW",
      "HAVING", "EXCEPT", "INTERSECT", "INDEXED", "NOT",   "VALUES", "RETURNING", "AS"};
  // Group 1 is the table and group 2 the word after it, with or without AS. "FROM tickets t" gives
  // tickets and t; "FROM tickets AS t" gives the same pair.
  static const std::regex kSource(
      R"(\b(?:FROM|JOIN)\s+([A-Za-z_][A-Za-z0-9_]*)(?:\s+(?:AS\s+)?([A-Za-z_][A-Za-z0-9_]*))?)",
      std::regex::icase);
  std::map<std::string, std::string> out;
  for (std::sregex_iterator it(sql.begin(), sql.end(), kSource), end; it != end; ++it) {
    std::string table = (*it)[1];
    // The table also maps to itself, because a plan uses the real name where the statement gives
    // no alias.
    out[table] = table;
    if ((*it)[2].matched && !kNotAliases.count(upper((*it)[2]))) out[(*it)[2]] = table;
  }
  return out;
}

// A statement together with the plan line that counts against it. Where no plan could be made, the
// line holds the error in parentheses instead.
struct Finding {
  std::string sql;
  std::string plan_line;
};

// What is wrong with one statement's plan, line by line.
std::vector<Finding> judge(Connection& db, const std::string& sql, bool tenant_scoped) {
  std::vector<Finding> out;
  // EXPLAIN QUERY PLAN describes the statement without running it, so recorded statements need no
  // values bound to their placeholders.
  auto plan = db.prepare("EXPLAIN QUERY PLAN " + sql);
  if (!plan) {
    // A statement that cannot be explained is itself a finding; returning an empty list would let
    // it pass unchecked.
    out.push_back({sql, "(no plan: " + plan.error() + ")"});
    return out;
  }
  std::vector<std::string> lines;
  while (auto row = plan->step()) {
    if (!*row) break;
    // SQLite's plan rows have four columns, and the last, at index 3, is the readable description.
    lines.push_back(plan->text(3));
  }
  // A walk in index order that the statement's LIMIT ends early reads one page, not the table.
  bool has_limit = upper(sql).find(" LIMIT ") != std::string::npos;
  // Worked out over all lines before any is judged, because a sort is listed after the scan that
  // feeds it. With a sort, the LIMIT applies once the rows have been read, so it no longer
  // shortens the scan.
  bool sorts = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("USE TEMP B-TREE");
  });
  auto aliases = table_aliases(sql);
  for (const auto& line : lines) {
    // SEARCH lines reach their rows through an index or the row id and are not findings; SCAN
    // lines walk a whole table or index.
    if (line.starts_with("SCAN ")) {
      // Takes the word after "SCAN ". In "SCAN t USING INDEX i" the next space is at 6, so one
      // character is taken: "t". In a bare "SCAN t" there is no further space, the length becomes
      // huge, and substr stops at the end of the line.
      std::string name = line.substr(5, line.find(' ', 5) - 5);
      auto found = aliases.find(name);
      // A name missing from the map is used as it stands, so the scan of a named subquery is let
      // through unless it shares its name with a large table.
      std::string table = found == aliases.end() ? name : found->second;
      bool in_index_order = line.find(" USING INDEX ") != std::string::npos ||
                            line.find(" USING COVERING INDEX ") != std::string::npos;
      // A large table may be scanned if three things hold together: the walk follows an index, a
      // LIMIT ends it, and nothing is sorted. Without the LIMIT, even a walk over a covering index
      // reads an entry for each row.
      if (kLargeTables.count(table) && !(in_index_order && has_limit && !sorts)) {
        out.push_back({sql, line});
      }
    } else if (tenant_scoped && line.starts_with("USE TEMP B-TREE")) {
      // Independent of the scan rule, so a customer's statement that scans a large table and then
      // sorts yields two findings.
      out.push_back({sql, line});
    }
  }
  return out;
}

class QueryPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.start("query-plan");
    // A fatal failure inside start() returns from start() alone. Without this check the sign-ins
    // below would run against a platform that is not up.
    if (HasFatalFailure()) return;
    for (const auto& [role, phone] : kPhones) {
      // The administrator's password may have been generated at the start. If so that one is used;
      // otherwise, and for the other roles, it is the unit password.
      std::string password = role == "admin" && !platform_.app().generated_admin_password.empty()
                                 ? platform_.app().generated_admin_password
                                 : std::string(kUnitPassword);
      auto login = platform_.client().Post(
          "/api/auth/login",
          json{{"phone", phone}, {"password", password}, {"loginType", role}}.dump(),
          "application/json");
      ASSERT_TRUE(login);
      auto body = json::parse(login->body, nullptr, false);
      // Checked here so that a refused sign-in shows its own answer, not a later 401 on some read
      // path.
      ASSERT_TRUE(body["data"]["token"].is_string()) << role << ": " << login->body;
      tokens_[role] = body["data"]["token"];
    }
  }

  // The distinct statements one request prepared, in their first order.
  std::vector<std::string> statements_of(const ReadPath& c) {
    // Guards the list, since the statements are prepared while the in-process server handles the
    // request, not in the code of this method.
    std::mutex mutex;
    std::vector<std::string> seen;
    platform_.app().pool->observe([&](std::string_view sql) {
      std::lock_guard lock(mutex);
      // A statement run many times by one request is kept once, so its findings are not repeated.
      if (std::find(seen.begin(), seen.end(), sql) == seen.end()) seen.emplace_back(sql);
    });
    // The token goes into each request's own headers because the role changes from row to row
    // while the client is shared.
    httplib::Headers auth{{"Authorization", "Bearer " + tokens_[c.role]}};
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.headers = auth;
    auto res = platform_.client().send(req);
    // The observer holds references to the mutex and the list, which are locals. It must be taken
    // off before this method returns, or the next statement would write to dead objects. It also
    // keeps the later EXPLAIN statements out of the record.
    platform_.app().pool->observe({});
    EXPECT_TRUE(res) << c.path;
    if (res) {
      // A refused request would stop before its real queries, and the plans of the few statements
      // it did run would say nothing about the page.
      EXPECT_EQ(res->status, 200) << c.role << " " << c.path << ": " << res->body;
    }
    std::lock_guard lock(mutex);
    return seen;
  }

  InProcessPlatform platform_;
  std::map<std::string, std::string> tokens_;
};

TEST_F(QueryPlanTest, ReadPathsUseIndexesAndTenantPagesSortWithoutTempTrees) {
  // One connection is held for the whole test to explain statements on, apart from those the
  // server takes for its requests. The pool must therefore have room for both.
  auto lease = platform_.app().pool->acquire();
  for (const auto& c : kReadPaths) {
    bool tenant_scoped = std::string(c.role) != "admin";
    std::vector<std::string> statements = statements_of(c);
    // With no statements there would be no findings either, and the row would pass without having
    // tested anything.
    EXPECT_FALSE(statements.empty()) << c.path << " ran no statement";
    std::vector<Finding> findings;
    for (const auto& sql : statements) {
      for (auto& finding : judge(*lease, sql, tenant_scoped)) findings.push_back(finding);
    }
    std::string where = std::string(c.role) + " " + c.method + " " + c.path;
    // A marked row fails when it has become clean and otherwise just prints its first finding. The
    // continue keeps its findings from reaching the failures below.
    if (c.fails_today) {
      if (findings.empty()) {
        ADD_FAILURE() << where << " passes now: remove its FAILS_TODAY mark";
      } else {
        std::cout << "[ known    ] " << where << " (" << c.fails_today << "): " << findings.size()
                  << " plan line(s), first: " << findings.front().plan_line << "\n";
      }
      continue;
    }
    for (const auto& finding : findings) {
      // Reported without stopping, so one run shows the findings of all rows.
      ADD_FAILURE() << where << "\n  plan: " << finding.plan_line << "\n  sql:  " << finding.sql;
    }
  }
}

// The judge itself, on statements whose plans are known.
TEST_F(QueryPlanTest, JudgeNamesScansOfLargeTablesAndTempTrees) {
  auto lease = platform_.app().pool->acquire();
  struct Case {
    const char* sql;
    bool tenant_scoped;
    const char* finding;  // start of the plan line found, or empty
  };
  // The pairs differ in one point each. Sorting users by name scans them despite LIMIT 5, while
  // the ticket list follows an index and may stop early. With u.id > 0 the rows are reached by a
  // search, which leaves the sort alone to judge: a finding for a customer, none for an admin.
  // Announcements are not among the large tables, so scanning them is accepted.
  const Case cases[] = {
      {"SELECT COUNT(*) FROM tickets t WHERE t.title = 'x'", true, "SCAN t"},
      {"SELECT id FROM users WHERE id = 3", true, ""},
      {"SELECT id FROM announcements", true, ""},
      {"SELECT u.id FROM users u ORDER BY u.name LIMIT 5", false, "SCAN u"},
      {"SELECT t.id FROM tickets t ORDER BY t.created_at DESC, t.id DESC LIMIT 5", true, ""},
      {"SELECT u.id FROM users u WHERE u.id > 0 ORDER BY u.name", true, "USE TEMP B-TREE"},
      {"SELECT u.id FROM users u WHERE u.id > 0 ORDER BY u.name", false, ""},
  };
  for (const auto& c : cases) {
    auto findings = judge(*lease, c.sql, c.tenant_scoped);
    if (std::string(c.finding).empty()) {
      // front() is safe on this line because the message is evaluated just when the expectation
      // fails, and then the list is not empty.
      EXPECT_TRUE(findings.empty()) << c.sql << ": " << findings.front().plan_line;
    } else {
      // Asserted, not expected, because front() below needs an element. The exact count also
      // catches a second, unwanted finding: for the admin's sort by name, the scan is reported and
      // the temporary tree is not.
      ASSERT_EQ(findings.size(), 1u) << c.sql;
      EXPECT_TRUE(findings.front().plan_line.starts_with(c.finding))
          << c.sql << ": " << findings.front().plan_line;
    }
  }
}

}  // namespace
}  // namespace lumora::platform
