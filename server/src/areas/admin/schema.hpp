// Indexes behind the administrator's read paths, and the sums kept beside tickets, the ledger
// and the operation log so that platform-wide figures never read every row.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// (Users by role and by agent and role come with the agent back office's step.) Tickets by state
// (the state filter) and by time (the administrator's newest-first list), a customer's counts under
// any filter without row reads; the ledger newest first; the operation log by action, and by time
// with the action for its daily figures (the time index alone keeps ordering by time and id).
// `ticket_counts` (kept by `tickets::count_ticket`) counts tickets per agent (0: none), state,
// category and priority; `operation_log_daily` (kept by `oplog::add_record`) entries per day and
// action. The step ends by rebuilding the sums from the rows themselves; whatever writes rows
// around the writers runs that part again (`kRebuild…`, the scale data generator). Days are local
// days, keyed by their midnight in seconds.
inline constexpr std::string_view kAdminIndexes = R"sql(
CREATE INDEX tickets_by_status ON tickets(status, created_at);
CREATE INDEX tickets_by_time ON tickets(created_at);
CREATE INDEX tickets_by_user_status ON tickets(user_id, status, category, priority, agent_id);
CREATE INDEX ledger_by_time ON ledger_entries(created_at);
CREATE INDEX operation_logs_by_time_action ON operation_logs(created_at, action);
CREATE INDEX operation_logs_by_action ON operation_logs(action, created_at);

CREATE TABLE ticket_counts (
  agent_key INTEGER NOT NULL,
  status TEXT NOT NULL,
  category TEXT NOT NULL,
  priority TEXT NOT NULL,
  tickets INTEGER NOT NULL,
  PRIMARY KEY (agent_key, status, category, priority)
) WITHOUT ROWID;

CREATE TABLE operation_log_daily (
  day INTEGER NOT NULL,
  action TEXT NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (day, action)
) WITHOUT ROWID;

DELETE FROM ticket_counts;
INSERT INTO ticket_counts (agent_key, status, category, priority, tickets)
SELECT COALESCE(agent_id, 0), status, category, priority, COUNT(*)
FROM tickets GROUP BY 1, 2, 3, 4;
DELETE FROM operation_log_daily;
INSERT INTO operation_log_daily (day, action, entries)
SELECT CAST(strftime('%s', date(created_at, 'unixepoch', 'localtime'), 'utc') AS INTEGER),
       action, COUNT(*)
FROM operation_logs GROUP BY 1, 2;
)sql";
inline constexpr std::string_view kRebuildAdminSums =
    kAdminIndexes.substr(kAdminIndexes.find("DELETE FROM ticket_counts;"));

// Ledger sums kept with every entry written or marked (`ledger::count_entry`): per agent (0:
// none), local day, type, source and state, and the same without the day for figures over all
// time.
inline constexpr std::string_view kLedgerSums = R"sql(
CREATE TABLE ledger_daily (
  agent_key INTEGER NOT NULL,
  day INTEGER NOT NULL,
  type TEXT NOT NULL,
  source TEXT NOT NULL,
  status TEXT NOT NULL,
  entries INTEGER NOT NULL,
  cents INTEGER NOT NULL,
  PRIMARY KEY (agent_key, day, type, source, status)
) WITHOUT ROWID;
CREATE INDEX ledger_daily_by_day ON ledger_daily(day, entries, cents);

CREATE TABLE ledger_totals (
  agent_key INTEGER NOT NULL,
  type TEXT NOT NULL,
  source TEXT NOT NULL,
  status TEXT NOT NULL,
  entries INTEGER NOT NULL,
  cents INTEGER NOT NULL,
  PRIMARY KEY (agent_key, type, source, status)
) WITHOUT ROWID;

DELETE FROM ledger_daily;
INSERT INTO ledger_daily (agent_key, day, type, source, status, entries, cents)
SELECT COALESCE(agent_id, 0),
       CAST(strftime('%s', date(created_at, 'unixepoch', 'localtime'), 'utc') AS INTEGER),
       type, source, status, COUNT(*), SUM(amount_cents)
FROM ledger_entries GROUP BY 1, 2, 3, 4, 5;
DELETE FROM ledger_totals;
INSERT INTO ledger_totals (agent_key, type, source, status, entries, cents)
SELECT agent_key, type, source, status, SUM(entries), SUM(cents)
FROM ledger_daily GROUP BY 1, 2, 3, 4;
)sql";
inline constexpr std::string_view kRebuildLedgerSums =
    kLedgerSums.substr(kLedgerSums.find("DELETE FROM ledger_daily;"));

}  // namespace lumora::platform::schema
