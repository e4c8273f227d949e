// The candidate pool of one customer: found people with their platform, source and match score,
// and the stage each one is in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "areas/social/connector.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::recruitment {

struct PoolEntry {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  std::optional<std::int64_t> config_id;
  std::optional<std::int64_t> post_id;
  std::string name;
  std::string platform;
  std::string reference;
  std::string status;
  std::optional<std::int64_t> contact_account_id;  // the account that messaged them
};

struct CandidateFilter {
  std::optional<std::string> status;
  std::optional<std::int64_t> job_id;
};

// Newest first; each with `RecruitmentPost` (`id`, `title`) or null.
Result<sql::PageOf<json>> candidate_page(Connection& db, std::int64_t user,
                                         const CandidateFilter& filter, const Page& page);
Result<std::optional<json>> candidate_json(Connection& db, std::int64_t user, std::int64_t id);
Result<std::optional<PoolEntry>> load_entry(Connection& db, std::int64_t user, std::int64_t id);

// Moves the candidate only while it is still in `from`; false when it no longer is.
Result<bool> move_stage(Connection& db, std::int64_t id, const std::string& from,
                        const std::string& to, std::int64_t now);

// A message went out: `lastContactedAt`, and the stage `contacted` unless the candidate is
// already further on (only screening, pending and matched candidates move).
Result<void> record_contact(Connection& db, std::int64_t id, std::int64_t account_id,
                            std::int64_t now);
// The platform refused the message.
Result<void> record_contact_failed(Connection& db, std::int64_t id, std::int64_t now);

struct FoundCandidate {
  std::int64_t user_id = 0;
  std::optional<std::int64_t> config_id;
  std::optional<std::int64_t> post_id;
  std::string platform;
  social::Candidate person;
  int score = 0;
  std::string status;  // `matched` or `screening`
};
// Adds a found person unless the pool has them already (same platform and reference);
// answers the new id, or nothing for a person already there.
Result<std::optional<std::int64_t>> add_found(Connection& db, const FoundCandidate& found,
                                              std::int64_t now);

// Matched candidates of a configuration who were never messaged.
Result<std::vector<PoolEntry>> uncontacted_matches(Connection& db, std::int64_t config_id);
// Every user's candidates waiting in `contacted`.
Result<std::vector<PoolEntry>> awaiting_reply(Connection& db);
Result<bool> record_reply(Connection& db, std::int64_t id, std::int64_t at, std::int64_t now);
// Moves candidates contacted before `cutoff` without an answer to `expired`; answers how many.
Result<int> expire_unanswered(Connection& db, std::int64_t cutoff, std::int64_t now);

// For the customer workbench: `total`, `weekNew` (the last 7 days) and `hired`.
Result<json> candidate_figures(Connection& db, std::int64_t user, std::int64_t now);

}  // namespace lumora::platform::recruitment
