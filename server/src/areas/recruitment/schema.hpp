// Job postings, the candidate pool with its stages, search configurations, and the
// demonstration platform's conversations with candidates (what was sent, when they answer).
#pragma once

#include <string_view>

namespace lumora::platform::schema {

// SQL text that creates the recruitment tables, with the feature row and further indexes kept as
// separate pieces; the index pieces need the candidate table to exist. Jobs, configurations and
// candidates go with their user, while deleting a job or configuration only clears the candidate's
// link to it. A customer can hold a platform and reference pair once, which also binds candidates
// with an empty platform, so their references must differ. The status checks list the permitted
// stages, so code that writes a new stage needs the check extended first. Sandbox messages have no
// foreign keys and match accounts and candidates by text.
inline constexpr std::string_view kRecruitment = R"sql(
CREATE TABLE recruit_jobs (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  salary_min INTEGER,
  salary_max INTEGER,
  education TEXT NOT NULL DEFAULT '不限',
  experience TEXT NOT NULL DEFAULT '不限',
  job_type TEXT NOT NULL DEFAULT '全职',
  description TEXT NOT NULL DEFAULT '',
  requirements TEXT NOT NULL DEFAULT '',
  benefits TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'recruiting' CHECK (status IN ('recruiting', 'paused', 'closed')),
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX recruit_jobs_by_user ON recruit_jobs(user_id, created_at);

CREATE TABLE recruit_search_configs (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post_id INTEGER REFERENCES recruit_jobs(id) ON DELETE SET NULL,
  platform TEXT NOT NULL DEFAULT '',
  keywords TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  education TEXT NOT NULL DEFAULT '',
  experience_min INTEGER,
  experience_max INTEGER,
  salary_min INTEGER,
  skills TEXT NOT NULL DEFAULT '',
  auto_contact INTEGER NOT NULL DEFAULT 0,
  contact_template TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'inactive')),
  run_count INTEGER NOT NULL DEFAULT 0,
  last_searched_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE INDEX recruit_search_configs_by_user ON recruit_search_configs(user_id, created_at);
CREATE INDEX recruit_search_configs_by_status ON recruit_search_configs(status);

CREATE TABLE recruit_candidates (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  post_id INTEGER REFERENCES recruit_jobs(id) ON DELETE SET NULL,
  config_id INTEGER REFERENCES recruit_search_configs(id) ON DELETE SET NULL,
  platform TEXT NOT NULL DEFAULT '',
  reference TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'platform',
  name TEXT NOT NULL,
  education TEXT NOT NULL DEFAULT '',
  experience TEXT NOT NULL DEFAULT '',
  experience_years INTEGER,
  expected_salary INTEGER,
  phone TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  location TEXT NOT NULL DEFAULT '',
  skills TEXT NOT NULL DEFAULT '',
  resume TEXT NOT NULL DEFAULT '',
  notes TEXT NOT NULL DEFAULT '',
  source_url TEXT NOT NULL DEFAULT '',
  status TEXT NOT NULL DEFAULT 'screening' CHECK (status IN ('screening', 'matched', 'contacted',
    'replied', 'interview_scheduled', 'interview_completed', 'offered', 'hired', 'rejected',
    'expired', 'failed', 'pending')),
  match_score INTEGER NOT NULL DEFAULT 0,
  last_contacted_at INTEGER,
  contact_account_id INTEGER REFERENCES social_accounts(id) ON DELETE SET NULL,
  contacted_at INTEGER,
  replied_at INTEGER,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL
);
CREATE UNIQUE INDEX recruit_candidates_once ON recruit_candidates(user_id, platform, reference);
CREATE INDEX recruit_candidates_by_user ON recruit_candidates(user_id, created_at);
CREATE INDEX recruit_candidates_by_status ON recruit_candidates(status, contacted_at);

CREATE TABLE sandbox_candidate_messages (
  id INTEGER PRIMARY KEY,
  platform TEXT NOT NULL,
  account_uid TEXT NOT NULL,
  candidate_reference TEXT NOT NULL,
  content TEXT NOT NULL,
  reply TEXT,
  reply_at INTEGER,
  created_at INTEGER NOT NULL
);
CREATE INDEX sandbox_candidate_messages_by_candidate
  ON sandbox_candidate_messages(account_uid, candidate_reference);
)sql";

// The switch that opens recruitment to a customer.
inline constexpr std::string_view kRecruitFeature = R"sql(
INSERT INTO features (code, name, description, sort_order) VALUES
  ('recruit', '智能招聘', '职位发布、简历筛选、面试管理、智能沟通', 2);
)sql";

// For the agent back office's figures: candidates per customer with their contact. Released in
// one step with the agent area's indexes.
inline constexpr std::string_view kCandidatesByContact = R"sql(
CREATE INDEX recruit_candidates_by_user_contact ON recruit_candidates(user_id, contacted_at);
)sql";

// Candidates counted per job and listed per job or stage, without reading other customers' rows.
inline constexpr std::string_view kCandidateIndexes = R"sql(
CREATE INDEX recruit_candidates_by_post ON recruit_candidates(post_id, user_id, created_at);
CREATE INDEX recruit_candidates_by_user_status ON recruit_candidates(user_id, status, created_at);
)sql";

}  // namespace lumora::platform::schema
