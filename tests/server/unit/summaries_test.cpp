// The sums beside tickets, token usage, the ledger and the operation log: rebuilt from the rows a
// database already holds when its schema gains them, and kept equal to the rows by every writer
// afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "areas/admin/local_days.hpp"
#include "areas/ai_common/store.hpp"
#include "areas/areas.hpp"
#include "areas/ledger/store.hpp"
#include "areas/oplog/store.hpp"
#include "areas/tickets/store.hpp"
#include "core/dates.hpp"
#include "core/query.hpp"
#include "unit_app.hpp"

namespace lumora::platform {
namespace {

// The local day of a time, as the sums key it (SQLite's own local time, like the rebuild).
constexpr const char* kDayOf =
    "CAST(strftime('%s', date(created_at, 'unixepoch', 'localtime'), 'utc') AS INTEGER)";

// Runs a query that names its single text column `line` and returns the values in query order. A
// failing query is reported without ending the test and gives an empty list, so two failing
// queries compare equal but the test still fails.
std::vector<std::string> lines(Connection& db, const std::string& text) {
  auto rows = sql::all(db, text, [](sql::Row& r) { return r.text("line"); });
  EXPECT_TRUE(rows) << rows.error();
  return rows ? *rows : std::vector<std::string>{};
}

// Groups with zero entries are left out because a GROUP BY over the rows can never yield one,
// while a sum whose last entry moved to another status may stay behind at zero. Sorting is by the
// joined text, not by table order.
std::vector<std::string> ledger_daily(Connection& db) {
  return lines(db,
               "SELECT agent_key || '|' || day || '|' || type || '|' || source || '|' || status"
               " || '|' || entries || '|' || cents AS line FROM ledger_daily WHERE entries <> 0"
               " ORDER BY 1");
}
std::vector<std::string> ledger_totals(Connection& db) {
  return lines(db,
               "SELECT agent_key || '|' || type || '|' || source || '|' || status || '|' ||"
               " entries || '|' || cents AS line FROM ledger_totals WHERE entries <> 0"
               " ORDER BY 1");
}
// Besides the added-up columns this reads last_at, which is no sum: it has to equal the newest
// created_at in the group, so a call recorded late with an older time must not lower it.
std::vector<std::string> usage_daily(Connection& db) {
  return lines(db,
               "SELECT day || '|' || provider_name || '|' || model || '|' || calls || '|' ||"
               " successes || '|' || tokens || '|' || cost_micros || '|' || latency_ms || '|' ||"
               " last_at AS line FROM usage_daily WHERE calls <> 0 ORDER BY 1");
}

// What the rows themselves add up to, in the shape of the sums above.
void expect_sums_match_rows(Connection& db) {
  // Rows without an agent have a NULL agent_id but are summed under key 0, hence the COALESCE on
  // the row side. Both sides sort by the finished text, so equal contents give equal lists
  // whatever order the tables return.
  EXPECT_EQ(
      lines(db,
            "SELECT agent_key || '|' || status || '|' || category || '|' || priority || '|' ||"
            " tickets AS line FROM ticket_counts WHERE tickets <> 0 ORDER BY 1"),
      lines(db,
            "SELECT COALESCE(agent_id, 0) || '|' || status || '|' || category || '|' ||"
            " priority || '|' || COUNT(*) AS line FROM tickets"
            " GROUP BY COALESCE(agent_id, 0), status, category, priority ORDER BY 1"));
  // Unlike the other sums, this one is read without a filter on zero, so a leftover day with no
  // entries would show up as a difference.
  EXPECT_EQ(lines(db,
                  "SELECT day || '|' || action || '|' || entries AS line FROM operation_log_daily"
                  " ORDER BY 1"),
            lines(db, std::string("SELECT ") + kDayOf +
                          " || '|' || action || '|' || COUNT(*) AS line FROM operation_logs"
                          " GROUP BY " +
                          kDayOf + ", action ORDER BY 1"));
  // The day is worked out anew from created_at each time the query runs, in the zone the process
  // has at that moment. Sums still keyed by the days of an earlier zone therefore fail here.
  EXPECT_EQ(ledger_daily(db),
            lines(db, std::string("SELECT COALESCE(agent_id, 0) || '|' || ") + kDayOf +
                          " || '|' || type || '|' || source || '|' || status || '|' || COUNT(*)"
                          " || '|' || SUM(amount_cents) AS line FROM ledger_entries"
                          " GROUP BY COALESCE(agent_id, 0), " +
                          kDayOf + ", type, source, status ORDER BY 1"));
  EXPECT_EQ(ledger_totals(db),
            lines(db,
                  "SELECT COALESCE(agent_id, 0) || '|' || type || '|' || source || '|' || status"
                  " || '|' || COUNT(*) || '|' || SUM(amount_cents) AS line FROM ledger_entries"
                  " GROUP BY COALESCE(agent_id, 0), type, source, status ORDER BY 1"));
  EXPECT_EQ(usage_daily(db),
            lines(db, std::string("SELECT ") + kDayOf +
                          " || '|' || provider_name || '|' || model || '|' || COUNT(*) || '|' ||"
                          " SUM(success) || '|' || SUM(total_tokens) || '|' || SUM(cost_micros)"
                          " || '|' || SUM(latency_ms) || '|' || MAX(created_at) AS line"
                          " FROM token_usage GROUP BY " +
                          kDayOf + ", provider_name, model ORDER BY 1"));
}

// The rows go in by plain SQL while the schema still lacks the sums, so no writer has a part in
// them: whatever the sums hold afterwards comes from the remaining migration steps. The results
// are checked first against figures worked out by hand, then against the rows.
TEST(Summaries, RebuiltFromTheRowsADatabaseAlreadyHolds) {
  // mkdtemp replaces the XXXXXX in place, so it needs a writable string, and the folder's path can
  // be taken only after the call.
  std::string pattern = (std::filesystem::temp_directory_path() / "lumora-sums-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  {
    auto opened = Connection::open(dir / "platform.db");
    ASSERT_TRUE(opened) << opened.error();
    Connection& db = *opened;
    // The steps released before the sums (old numbers below 42): a leading part of each area's.
    std::vector<AreaSchema> all = schema_plan(areas::all()), before;
    // Counting stops at the first step that has no old number or one of 42 and up, even if a lower
    // number follows, because steps apply in order. An area whose steps were 3, 17, 42 would keep
    // two.
    for (const AreaSchema& area : all) {
      std::size_t taken = 0;
      while (taken < area.steps.size() && area.steps[taken].was != 0 &&
             area.steps[taken].was < 42) {
        ++taken;
      }
      // An area with no old step is still listed, with an empty list of steps.
      before.push_back({area.area, area.steps.first(taken)});
    }
    ASSERT_TRUE(migrate(db, before, 0));

    // Two days: an agent's fee and commissions (one failed), a direct customer's fee, and calls.
    const std::int64_t noon = local_midnight(1798000000, 0) + 12 * 3600;
    // Noon keeps twelve hours free on either side, so the offsets below (up to an hour later, or
    // 86400 seconds earlier) land on the day they are meant for, even across a clock change.
    const std::int64_t day = local_midnight(noon, 0);
    const std::int64_t yesterday = local_midnight(noon, 1);
    // User 2 belongs to agent 1 and user 3 to nobody, which gives rows for both an agent's key and
    // key 0.
    ASSERT_TRUE(db.execute_script(
        "INSERT INTO users (id, phone, role, agent_id, password_hash, password_changed_at,"
        " created_at, updated_at) VALUES (1, '1', 'agent', NULL, 'x', 0, 0, 0),"
        " (2, '2', 'customer', 1, 'x', 0, 0, 0), (3, '3', 'customer', NULL, 'x', 0, 0, 0)"));
    // The pending commissions of 300 and 200 differ only in their hour, so they form one group of
    // 2 entries and 500 cents. The failed one of 100 stays apart because status is part of the
    // key.
    const std::string entries =
        "INSERT INTO ledger_entries (agent_id, user_id, type, source, amount_cents, status,"
        " created_at) VALUES"
        " (1, NULL, 'agent_fee', 'agent_open', 50000, 'paid', " +
        std::to_string(noon - 86400) + "), (1, 2, 'commission', 'plan', 300, 'pending', " +
        std::to_string(noon) + "), (1, 2, 'commission', 'plan', 200, 'pending', " +
        std::to_string(noon + 3600) + "), (1, 2, 'commission', 'plan', 100, 'failed', " +
        std::to_string(noon) + "), (NULL, 3, 'customer_fee', 'customer_open', 9900, 'paid', " +
        std::to_string(noon) + ")";
    ASSERT_TRUE(db.execute_script(entries));
    // The first two calls share day, provider and model: 2 calls, 1 success, 100 tokens, 5000
    // micros, 900 + 300 = 1200 ms, and a last time of noon + 60. The third stands alone on the day
    // before.
    const std::string calls =
        "INSERT INTO token_usage (user_id, provider, provider_name, model, feature,"
        " total_tokens, success, latency_ms, cost_micros, created_at) VALUES"
        " (2, 'alibaba', '阿里云百炼', 'qwen-plus', 'chat', 100, 1, 900, 5000, " +
        std::to_string(noon) +
        "), (2, 'alibaba', '阿里云百炼', 'qwen-plus', 'chat', 0, 0, 300, 0, " +
        std::to_string(noon + 60) +
        "), (3, 'volcano', '火山方舟', 'doubao-pro', 'chat', 40, 1, 700," + " 2000, " +
        std::to_string(noon - 86400) + ")";
    ASSERT_TRUE(db.execute_script(calls));
    ASSERT_TRUE(
        db.execute_script("INSERT INTO operation_logs (action, created_at) VALUES ('创建', " +
                          std::to_string(noon) + "), ('创建', " + std::to_string(noon + 1) +
                          "), ('冻结', " + std::to_string(noon - 86400) + ")"));

    // The first two tickets are alike on purpose, to be counted as 2 in one group. Their
    // created_at of 0 does no harm, since ticket counts carry no day.
    ASSERT_TRUE(db.execute_script(
        "INSERT INTO tickets (user_id, agent_id, title, content, category, priority, status,"
        " created_at, updated_at) VALUES (2, 1, 't', 'c', 'media', 'high', 'pending', 0, 0),"
        " (2, 1, 't', 'c', 'media', 'high', 'pending', 0, 0),"
        " (3, NULL, 't', 'c', 'other', 'low', 'closed', 0, 0)"));

    // The whole plan now runs over a database that already has its leading steps, so the steps
    // that add the sums meet tables with rows in them.
    ASSERT_TRUE(migrate(db, all, 0));
    // Read without the zero filter used in the comparison with the rows: a fresh rebuild must not
    // leave empty groups either.
    EXPECT_EQ(lines(db,
                    "SELECT agent_key || '|' || status || '|' || category || '|' || priority ||"
                    " '|' || tickets AS line FROM ticket_counts ORDER BY 1"),
              (std::vector<std::string>{"0|closed|other|low|1", "1|pending|media|high|2"}));
    // Both days have the same number of digits, so as text yesterday sorts before today; the
    // expected lists rely on that order.
    const std::string d = std::to_string(day), y = std::to_string(yesterday);
    EXPECT_EQ(ledger_daily(db), (std::vector<std::string>{
                                    "0|" + d + "|customer_fee|customer_open|paid|1|9900",
                                    "1|" + y + "|agent_fee|agent_open|paid|1|50000",
                                    "1|" + d + "|commission|plan|failed|1|100",
                                    "1|" + d + "|commission|plan|pending|2|500",
                                }));
    EXPECT_EQ(ledger_totals(db), (std::vector<std::string>{
                                     "0|customer_fee|customer_open|paid|1|9900",
                                     "1|agent_fee|agent_open|paid|1|50000",
                                     "1|commission|plan|failed|1|100",
                                     "1|commission|plan|pending|2|500",
                                 }));
    EXPECT_EQ(usage_daily(db),
              (std::vector<std::string>{
                  y + "|火山方舟|doubao-pro|1|1|40|2000|700|" + std::to_string(noon - 86400),
                  d + "|阿里云百炼|qwen-plus|2|1|100|5000|1200|" + std::to_string(noon + 60),
              }));
    EXPECT_EQ(lines(db,
                    "SELECT day || '|' || action || '|' || entries AS line"
                    " FROM operation_log_daily ORDER BY 1"),
              (std::vector<std::string>{y + "|冻结|1", d + "|创建|2"}));
    // The figures above are known by now, so this also shows that the helper the other tests lean
    // on agrees with them.
    expect_sums_match_rows(db);
  }
  // Runs after the inner block, when the connection to the database in this folder has been
  // closed.
  std::filesystem::remove_all(dir);
}

// Calls the areas' own writers for inserts, status changes, late entries and a rollback, and
// compares only once at the end. A writer that changes a row without its sum, or the reverse,
// leaves a difference that lasts until then.
TEST(Summaries, EveryWriterKeepsThemEqualToTheRowsInItsTransaction) {
  UnitApp unit;
  unit.open("lumora-sums");
  Connection& db = unit.db();
  // The demo data was written by the same writers (fees, settlements, calls, cost updates).
  expect_sums_match_rows(db);
  // The result has two layers: the outer one is empty when the query fails, the inner one when no
  // row matches. Both are checked before the double dereference below.
  auto agent = sql::value<std::int64_t>(db, "SELECT id FROM users WHERE phone = '13800000002'");
  auto customer = sql::value<std::int64_t>(db, "SELECT id FROM users WHERE phone = '13800000003'");
  ASSERT_TRUE(agent && *agent && customer && *customer);
  const std::int64_t now = 1798000000;

  auto agent_fee = ledger::record_agent_fee(db, **agent, 120000, "开通", std::nullopt, now);
  ASSERT_TRUE(agent_fee && *agent_fee) << (agent_fee ? "" : agent_fee.error());
  ledger::CustomerFee fee{**agent, **customer, "plan", 8800, "套餐", std::nullopt, now + 10};
  auto plan = ledger::record_customer_fee(db, fee);
  ASSERT_TRUE(plan && *plan);
  // Settling happens a day after the fee was recorded, while the expected sums group by
  // created_at. The fee must change status within the day it was created, not the day it was
  // settled.
  ASSERT_TRUE(ledger::settle_with_commission(db, **plan, "paid", now + 86400));
  // A status change has to take both the entry and its cents out of one group and add them to
  // another, in the daily sums and in the totals.
  auto marked = ledger::mark_entry(db, **agent_fee, "failed", now + 20);
  ASSERT_TRUE(marked && *marked);
  // The same fee dated three days back is written after newer ones, so the day must come from the
  // entry's own time and not from the order of writing.
  fee.now = now - 86400 * 3;
  auto older = ledger::record_customer_fee(db, fee);
  ASSERT_TRUE(older && *older);
  {
    auto tx = Transaction::begin(db);
    ASSERT_TRUE(tx);
    auto outcome = ledger::mark_pending_entries(db, {**older}, "paid", now);
    ASSERT_TRUE(outcome && !outcome->refused);
    ASSERT_TRUE(tx->commit());
  }
  {
    // A writer inside a transaction that rolls back leaves rows and sums as they were.
    auto tx = Transaction::begin(db);
    // Leaving the block without commit() undoes both writers. The final comparison would then
    // reveal a sum that outlived its row, or a row that outlived its sum.
    ASSERT_TRUE(tx);
    ASSERT_TRUE(ledger::record_customer_fee(db, fee));
    ai::UsageRecord call{**customer, ai::Provider::Alibaba, "qwen-plus", "chat", 10, 20, 30, true};
    ASSERT_TRUE(ai::record_usage(db, call, now));
  }
  ai::UsageRecord call{**customer, ai::Provider::Alibaba, "qwen-plus", "chat", 10, 20, 30, true};
  call.latency_ms = 640;
  // The cost is a fraction here but cost_micros in the tables, so the sum has to add the same
  // whole number that the row stores.
  call.cost = 0.0123;
  ASSERT_TRUE(ai::record_usage(db, call, now));
  // The same call as a failure one day earlier opens another day's group, where calls goes up and
  // successes does not.
  call.success = false;
  ASSERT_TRUE(ai::record_usage(db, call, now - 86400));
  AuthUser filer{**customer, Role::Customer, "13800000003", "客户", **agent};
  auto ticket = tickets::create_ticket(db, filer, {"标题", "内容", "media", "high"}, now);
  ASSERT_TRUE(ticket) << ticket.error();
  // Each change must move the ticket's count from the status it had to the new one; a missed step
  // would leave the ticket counted twice or not at all.
  ASSERT_TRUE(tickets::set_status(db, *ticket, "processing", true, 1, "管理员", now + 1));
  ASSERT_TRUE(tickets::set_status(db, *ticket, "resolved", false, 1, "管理员", now + 2));
  for (std::int64_t at : {now, now + 5, now - 86400}) {
    ASSERT_TRUE(
        oplog::add_record(db, {std::nullopt, "管理员", "1", "admin", "创建", "客户", "", "", at}));
  }
  expect_sums_match_rows(db);
}

// Days are keyed by local midnight, so a change of zone makes stored daily sums wrong although no
// row changed: 02:00 in Shanghai is 18:00 of the day before in UTC. TZ is set before the app
// opens, so its data is first summed by Shanghai days, and tzset makes the C library read the new
// value.
TEST(Summaries, AnotherTimeZoneBuildsTheDailySumsAgain) {
  ::setenv("TZ", "Asia/Shanghai", 1);
  ::tzset();
  UnitApp unit;
  unit.open("lumora-sums-zone");
  Connection& db = unit.db();
  expect_sums_match_rows(db);
  const std::string shanghai = admin::local_days_zone();
  // The same rows read eight hours behind: the calls and entries of the early hours move a day.
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // Without a real change of zone the rebuild would have nothing to do and the comparison after it
  // would prove nothing.
  ASSERT_NE(admin::local_days_zone(), shanghai);
  ASSERT_TRUE(admin::keep_sums_on_local_days(db));
  expect_sums_match_rows(db);
  // The zone the sums were built for is kept beside them, and must now name the new one.
  EXPECT_EQ(lines(db, "SELECT value AS line FROM meta WHERE key = 'sums_local_days'"),
            std::vector<std::string>{admin::local_days_zone()});
}

// Every page of the log listing must hold the same ids in the same order as a plain LIMIT and
// OFFSET query over the same rows, also with an action or a range of days set, and past the last
// page.
TEST(Summaries, DeepLogPagesSkipWholeDaysAndMatchPlainOffsets) {
  UnitApp unit;
  unit.open("lumora-log-pages");
  Connection& db = unit.db();
  // Entries over six days, several in one second, two actions; the newest day holds none.
  const std::int64_t noon = local_midnight(1798000000, 0) + 12 * 3600;
  // Day and minute both follow from i modulo 12, so the 90 entries share 12 distinct seconds, 7 or
  // 8 to each, and only the id orders those. Each of the six days gets 15. The action 冻结 falls
  // only on the days one and four back, so a filter on it meets whole days without a match.
  for (int i = 0; i < 90; ++i) {
    std::int64_t at = noon - (i % 6 + 1) * 86400 + (i % 4) * 600;
    const char* action = i % 3 == 0 ? "冻结" : "创建";
    ASSERT_TRUE(
        oplog::add_record(db, {std::nullopt, "管理员", "1", "admin", action, "", "", "", at}));
  }
  struct Case {
    std::optional<std::string> action;
    std::optional<std::int64_t> from, to;
  };
  // Of the rows added here the cases select 90, then 30, then 45: the last range includes the
  // midnight four days back and excludes the one a day back, which leaves three days of 15.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {"冻结", std::nullopt, std::nullopt},
      {std::nullopt, local_midnight(noon, 4), local_midnight(noon, 1)},
  };
  for (const Case& c : cases) {
    sql::Where where("FROM operation_logs WHERE 1 = 1");
    where.and_if(c.action, "action = ?");
    where.and_if(c.from, "created_at >= ?");
    where.and_if(c.to, "created_at < ?");
    // With 7 to a page, the 90 added rows fill 12 pages and leave 6 for a 13th, so the filtered
    // cases run well past their ends, where both sides must agree on an empty page.
    for (std::int64_t number = 1; number <= 16; ++number) {
      Page page{number, 7};
      oplog::LogFilter filter;
      filter.action = c.action;
      filter.days = {c.from, c.to};
      auto listed = oplog::list_logs(db, filter, page);
      ASSERT_TRUE(listed) << listed.error();
      std::vector<std::int64_t> ids;
      for (const json& row : listed->rows) ids.push_back(row["id"].get<std::int64_t>());
      // The id as second sort key makes the order total. Without it, entries of the same second
      // could change places between pages and the two lists could differ for no fault of the
      // listing.
      auto plain = sql::select_rows(
          db, "id", where, "ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?",
          [](sql::Row& r) { return r.int64("id"); }, page.size, page.offset());
      ASSERT_TRUE(plain) << plain.error();
      EXPECT_EQ(ids, *plain) << "page " << number << " action " << c.action.value_or("-");
    }
  }
}

}  // namespace
}  // namespace lumora::platform
