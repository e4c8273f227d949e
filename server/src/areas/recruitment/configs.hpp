// Search configurations: what to look for, on which platform, for which job, and whether
// matched candidates are messaged automatically.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/recruitment/jobs.hpp"
#include "core/http_api.hpp"

namespace lumora::platform::recruitment {

// Platforms a configuration may name ("" searches every authorised job platform).
inline constexpr std::array<std::string_view, 7> kConfigPlatforms{
    "", "boss", "bosszhipin", "zhilian", "51job", "liepin", "lagou"};
// Unlike kEducations for jobs, this also admits "". read_config stores an empty choice as it is,
// whereas read_job turns it into "不限".
inline constexpr std::array<std::string_view, 6> kConfigEducations{"",     "不限", "大专",
                                                                   "本科", "硕士", "博士"};

// One stored row. Empty optionals stand for NULL, empty strings for a text criterion that was not
// set.
struct SearchConfig {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  std::optional<std::int64_t> post_id;
  std::string platform;
  std::string keywords;
  std::string location;
  std::string education;
  std::optional<std::int64_t> experience_min;
  std::optional<std::int64_t> experience_max;
  // In thousands (K): read_config accepts 0 to 1000, a different scale from a job's salary_min.
  std::optional<std::int64_t> salary_min;
  std::string skills;
  bool auto_contact = false;
  std::string contact_template;
  std::string status;
  std::int64_t run_count = 0;
  std::optional<std::int64_t> last_searched_at;
  std::int64_t created_at = 0;
};

json config_json(const SearchConfig& config);

// What a request body supplied, for both creating and editing. The Change members tell left out
// from cleared; for the plain optionals, absent means left out and "" means emptied.
struct ConfigFields {
  Change<std::int64_t> post_id;
  std::optional<std::string> platform;
  std::optional<std::string> keywords;
  std::optional<std::string> location;
  std::optional<std::string> education;
  Change<std::int64_t> experience_min;
  Change<std::int64_t> experience_max;
  Change<std::int64_t> salary_min;
  std::optional<std::string> skills;
  std::optional<bool> auto_contact;
  std::optional<std::string> contact_template;
  std::optional<std::string> status;
};

// Returns the new row's id. Fields left out get defaults, among them status "active" and
// auto_contact false.
Result<std::int64_t> insert_config(Connection& db, std::int64_t user, const ConfigFields& fields,
                                   std::int64_t now);
// False when this user has no configuration with that id. The min and max order must be checked
// beforehand against the stored row, as put_config does.
Result<bool> update_config(Connection& db, std::int64_t user, std::int64_t id,
                           const ConfigFields& fields, std::int64_t now);
Result<bool> delete_config(Connection& db, std::int64_t user, std::int64_t id);
Result<std::optional<SearchConfig>> load_config(Connection& db, std::int64_t user, std::int64_t id);
// Newest first.
Result<std::vector<SearchConfig>> list_configs(Connection& db, std::int64_t user);
// Every user's active configurations, for the scheduler.
Result<std::vector<SearchConfig>> active_configs(Connection& db);
// Records one run: sets the search time and raises run_count by one, leaving updated_at alone.
Result<void> mark_searched(Connection& db, std::int64_t id, std::int64_t now);

}  // namespace lumora::platform::recruitment
