// Job postings of one customer and the pipeline figures over them and the candidate pool.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "areas/recruitment/match.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::recruitment {

inline constexpr std::array<std::string_view, 3> kJobStates{"recruiting", "paused", "closed"};
inline constexpr std::array<std::string_view, 5> kEducations{"不限", "大专", "本科", "硕士",
                                                             "博士"};
inline constexpr std::array<std::string_view, 5> kExperiences{"不限", "1-3年", "3-5年", "5-10年",
                                                              "10年以上"};
inline constexpr std::array<std::string_view, 4> kJobTypes{"全职", "兼职", "实习", "远程"};

// A member a change may set, leave alone, or set to nothing.
template <class T>
struct Change {
  bool given = false;
  std::optional<T> value;
};

struct JobFields {
  std::optional<std::string> title;
  Change<std::int64_t> salary_min;
  Change<std::int64_t> salary_max;
  std::optional<std::string> education;
  std::optional<std::string> experience;
  std::optional<std::string> job_type;
  std::optional<std::string> description;
  std::optional<std::string> requirements;
  std::optional<std::string> benefits;
  std::optional<std::string> status;
};

Result<std::int64_t> insert_job(Connection& db, std::int64_t user, const JobFields& job,
                                std::int64_t now);
// False: no such job of this user.
Result<bool> update_job(Connection& db, std::int64_t user, std::int64_t id, const JobFields& job,
                        std::int64_t now);
Result<bool> delete_job(Connection& db, std::int64_t user, std::int64_t id);
Result<std::optional<json>> load_job(Connection& db, std::int64_t user, std::int64_t id);
// The salaries a change leaves the job with, to check their order.
struct Salaries {
  std::optional<std::int64_t> min, max;
};
Result<std::optional<Salaries>> job_salaries(Connection& db, std::int64_t user, std::int64_t id);
// Newest first.
Result<sql::PageOf<json>> job_page(Connection& db, std::int64_t user,
                                   const std::optional<std::string>& status, const Page& page);
// What the job asks of candidates, for the match score.
Result<std::optional<JobAsks>> job_asks(Connection& db, std::int64_t user, std::int64_t id);

// `totalJobs`, `activeJobs`, `totalCandidates`, `newCandidatesThisWeek` (the last 7 days),
// `scheduledInterviews` (candidates in `interview_scheduled`), `hiredCandidates`.
Result<json> pipeline_stats(Connection& db, std::int64_t user, std::int64_t now);

}  // namespace lumora::platform::recruitment
