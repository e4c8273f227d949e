// Searching job platforms with a configuration, messaging candidates through the connector of
// their platform, and the sweep that notes answers and gives up on silent candidates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/recruitment/candidates.hpp"
#include "areas/recruitment/configs.hpp"
#include "core/http_api.hpp"
#include "core/lease.hpp"

namespace lumora::platform::recruitment {

// Candidates each platform search brings back at most.
inline constexpr int kSearchLimit = 10;

// The job platform accounts are bound on for a configuration's or a candidate's platform
// ("boss" and "bosszhipin" are the same), or nothing for one without a connector.
std::optional<std::string_view> job_platform(std::string_view platform);

struct RunOutcome {
  std::string refusal;      // set when nothing was searched: why, for the user
  std::vector<json> added;  // the candidates new to the pool
  int contacted = 0;
};

Result<RunOutcome> run_search(Connection& db, const SearchConfig& config, std::int64_t now);

// run_search under the configuration's lease, released when done. With a `period` (seconds) it
// is the scheduled search, run once in each such period of the clock by whichever runner comes
// first; without, a manual one. Nothing when another runner holds the configuration or this
// period's search is done.
Result<std::optional<RunOutcome>> run_claimed_search(Connection& db, const lease::Runner& runner,
                                                     const SearchConfig& config, std::int64_t now,
                                                     std::optional<std::int64_t> period);

struct ContactOutcome {
  bool sent = false;
  std::string message;
};

// Messages one candidate from the customer's authorised account on its platform. `text`
// empty: the candidate's configuration's template, else a greeting naming the job.
Result<ContactOutcome> contact_candidate(Connection& db, const PoolEntry& candidate,
                                         std::string text, std::int64_t now);

// Contacted candidates who answered move to `replied`; those contacted before `now` minus
// `expire_seconds` without an answer move to `expired`.
struct SweepOutcome {
  int replied = 0;
  int expired = 0;
};
Result<SweepOutcome> sweep_contacted(Connection& db, std::int64_t now, std::int64_t expire_seconds);
// The sweep under its lease: nothing when another runner is sweeping.
Result<std::optional<SweepOutcome>> claimed_sweep(Connection& db, const lease::Runner& runner,
                                                  std::int64_t now, std::int64_t expire_seconds);

}  // namespace lumora::platform::recruitment
