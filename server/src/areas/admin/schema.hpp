// Indexes behind the administrator's read paths, and the ledger's summary tables.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// Entries of the operation log per local day (its midnight in seconds) and action, kept by
// `oplog::add_record` and rebuilt here from the entries already written, so the log's figures
// and its unfiltered counts never read every entry. Tickets by state (the dashboard's open tickets,
// the lists' state filter) and by time (the administrator's newest-first list), state counts per
// customer and agent without row reads, the ledger newest first, and the operation log by action
// and its daily figures per action (the time index alone keeps ordering by time and id).
inline constexpr std::string_view kAdminIndexes = R"sql(
CREATE INDEX tickets_by_status ON tickets(status, created_at);
CREATE INDEX tickets_by_time ON tickets(created_at);
CREATE INDEX tickets_by_user_status ON tickets(user_id, status);
CREATE INDEX tickets_by_agent_status ON tickets(agent_id, status);
CREATE INDEX ledger_by_time ON ledger_entries(created_at);
CREATE INDEX operation_logs_by_time_action ON operation_logs(created_at, action);
CREATE INDEX operation_logs_by_action ON operation_logs(action, created_at);

CREATE TABLE operation_log_daily (
  day INTEGER NOT NULL,
  action TEXT NOT NULL,
  entries INTEGER NOT NULL,
  PRIMARY KEY (day, action)
) WITHOUT ROWID;
INSERT INTO operation_log_daily (day, action, entries)
SELECT CAST(strftime('%s', date(created_at, 'unixepoch', 'localtime'), 'utc') AS INTEGER),
       action, COUNT(*)
FROM operation_logs GROUP BY 1, 2;
)sql";

// Ledger sums kept with every entry written or marked (`ledger::count_entry`): per agent (0:
// none), local day (its midnight in seconds), type, source and state, and the same without the
// day for figures over all time. Rebuilt here from the entries already recorded.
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

INSERT INTO ledger_daily (agent_key, day, type, source, status, entries, cents)
SELECT COALESCE(agent_id, 0),
       CAST(strftime('%s', date(created_at, 'unixepoch', 'localtime'), 'utc') AS INTEGER),
       type, source, status, COUNT(*), SUM(amount_cents)
FROM ledger_entries GROUP BY 1, 2, 3, 4, 5;

INSERT INTO ledger_totals (agent_key, type, source, status, entries, cents)
SELECT agent_key, type, source, status, SUM(entries), SUM(cents)
FROM ledger_daily GROUP BY 1, 2, 3, 4;
)sql";

}  // namespace lumora::platform::schema
