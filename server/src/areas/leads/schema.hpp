// Comment deliveries and automatic comment tasks, leads and acquisition tasks: each row belongs
// to one user.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kLeads = R"sql(
CREATE TABLE comment_tasks (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  platform TEXT NOT NULL,
  target_urls TEXT NOT NULL,
  interval_minutes INTEGER NOT NULL,
  daily_limit INTEGER NOT NULL,
  active INTEGER NOT NULL DEFAULT 1,
  last_run_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX comment_tasks_by_user ON comment_tasks(user_id);

CREATE TABLE comment_deliveries (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  account_id INTEGER REFERENCES social_accounts(id) ON DELETE SET NULL,
  task_id INTEGER REFERENCES comment_tasks(id) ON DELETE SET NULL,
  platform TEXT NOT NULL,
  connector TEXT NOT NULL,
  account_name TEXT NOT NULL,
  target_url TEXT NOT NULL,
  content TEXT NOT NULL,
  status TEXT NOT NULL
    CHECK (status IN ('pending', 'success', 'failed', 'deleted', 'limited', 'folded')),
  message TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX comment_deliveries_by_user ON comment_deliveries(user_id, created_at);
CREATE INDEX comment_deliveries_by_account ON comment_deliveries(account_id, created_at);

CREATE TABLE comment_task_runs (
  id INTEGER PRIMARY KEY,
  task_id INTEGER NOT NULL REFERENCES comment_tasks(id) ON DELETE CASCADE,
  target_url TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('sent', 'failed', 'processing')),
  posted INTEGER NOT NULL DEFAULT 0,
  message TEXT NOT NULL DEFAULT '',
  delivery_id INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX comment_task_runs_by_task ON comment_task_runs(task_id, created_at);

CREATE TABLE acquisition_tasks (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  channel TEXT NOT NULL,
  target_count INTEGER NOT NULL,
  actual_count INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'pending'
    CHECK (status IN ('pending', 'running', 'paused', 'completed')),
  collected_until INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX acquisition_tasks_by_user ON acquisition_tasks(user_id, created_at);

CREATE TABLE leads (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  task_id INTEGER REFERENCES acquisition_tasks(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  source TEXT NOT NULL DEFAULT '',
  channel TEXT NOT NULL DEFAULT 'other',
  status TEXT NOT NULL DEFAULT 'new'
    CHECK (status IN ('new', 'contacted', 'qualified', 'converted', 'invalid')),
  ai_score INTEGER NOT NULL DEFAULT 0,
  ai_quality TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  converted_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX leads_by_user ON leads(user_id, created_at);

CREATE TABLE lead_followups (
  id INTEGER PRIMARY KEY,
  lead_id INTEGER NOT NULL REFERENCES leads(id) ON DELETE CASCADE,
  content TEXT NOT NULL,
  next_date TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX lead_followups_by_lead ON lead_followups(lead_id, created_at);
)sql";

// The switch that opens lead acquisition to a customer.
inline constexpr std::string_view kLeadsFeature = R"sql(
INSERT INTO features (code, name, description, sort_order) VALUES
  ('leads', '智能获客', '获客任务、获客看板、数据统计', 3);
)sql";

// The acquisition board reads conversions by time and its totals, channels and score ranges
// in one grouped pass, both from index entries only; leads list per state in time order; the
// delivery records and acquisition tasks list newest id first from an index on the user
// alone (its entries run in id order).
inline constexpr std::string_view kLeadIndexes = R"sql(
CREATE INDEX comment_deliveries_by_user_id ON comment_deliveries(user_id);
CREATE INDEX acquisition_tasks_by_user_id ON acquisition_tasks(user_id);
CREATE INDEX leads_by_user_converted ON leads(user_id, converted_at);
CREATE INDEX leads_by_user_figures ON leads(user_id, channel, status, ai_score, created_at);
CREATE INDEX leads_by_user_status ON leads(user_id, status, created_at);
)sql";

}  // namespace lumora::platform::schema
