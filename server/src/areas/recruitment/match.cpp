// Scoring a found candidate against a configuration, part by part.
#include "areas/recruitment/match.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "areas/social/terms.hpp"

namespace lumora::platform::recruitment {
namespace {

using social::contains_term;
using social::education_rank;
using social::split_terms;

// Skills and keywords go into one set, so a term listed in both counts once. The share is rounded
// to the nearest point: 2 of 3 terms found gives 40 * 2 / 3 = 26.67, so 27. The early return for
// no terms also avoids dividing by zero.
int terms_points(const social::Candidate& c, const ConfigAsks& config) {
  std::set<std::string> wanted;
  for (auto& t : split_terms(config.skills)) wanted.insert(t);
  for (auto& t : split_terms(config.keywords)) wanted.insert(t);
  if (wanted.empty()) return 40;
  // Joined with spaces so that the end of one field and the start of the next do not run together
  // into a false match.
  std::string text = c.title + " " + c.skills + " " + c.resume;
  auto found = std::count_if(wanted.begin(), wanted.end(),
                             [&](const std::string& t) { return contains_term(text, t); });
  return static_cast<int>(
      std::lround(40.0 * static_cast<double>(found) / static_cast<double>(wanted.size())));
}

// Works on ranks, where 0 means no requirement. If the job's rank is 2 and the configuration's is
// 3, 3 is required: a candidate of rank 3 gets 20, rank 2 gets 10, rank 1 gets 0.
int education_points(const social::Candidate& c, const std::optional<JobAsks>& job,
                     const ConfigAsks& config) {
  int required =
      std::max(job ? education_rank(job->education) : 0, education_rank(config.education));
  if (required == 0) return 20;
  int have = education_rank(c.education);
  if (have >= required) return 20;
  return have == required - 1 ? 10 : 0;
}

struct Range {
  std::optional<int> low, high;
};

// The texts must equal the entries of kExperiences exactly. "不限" or any other text gives an empty
// range, which experience_points treats as no requirement.
Range job_range(std::string_view experience) {
  if (experience == "1-3年") return {1, 3};
  if (experience == "3-5年") return {3, 5};
  if (experience == "5-10年") return {5, 10};
  if (experience == "10年以上") return {10, std::nullopt};
  return {};
}

int experience_points(const social::Candidate& c, const std::optional<JobAsks>& job,
                      const ConfigAsks& config) {
  Range range{config.experience_min, config.experience_max};
  // The job's range steps in only when the configuration sets neither bound. A configuration with
  // just a minimum of 3 therefore stays open at the top, even if the job says "3-5年".
  if (!range.low && !range.high && job) range = job_range(job->experience);
  if (!range.low && !range.high) return 20;
  if (!c.experience_years) return 10;
  int years = *c.experience_years;
  int below = range.low ? *range.low - years : 0;
  int above = range.high ? years - *range.high : 0;
  // Distance in years outside the range; the 0 covers everyone inside it. For 3 to 5 years, a
  // candidate with 6 has below -3 and above 1, so off is 1 and scores 10; with 7 it is 2 and
  // scores 0.
  int off = std::max({below, above, 0});
  if (off == 0) return 20;
  return off <= 1 ? 10 : 0;
}

int location_points(const social::Candidate& c, const ConfigAsks& config) {
  auto cities = split_terms(config.location);
  if (cities.empty()) return 20;
  for (const auto& city : cities) {
    if (city == "全国" || city == "不限") return 20;
    // Either text may contain the other, so "北京" matches "北京市" both ways round. The empty check
    // matters because an empty string is found in every string, which would give full points to an
    // unknown location.
    if (!c.location.empty() && (city.find(c.location) != std::string::npos ||
                                c.location.find(city) != std::string::npos)) {
      return 20;
    }
  }
  return 0;
}

}  // namespace

int match_score(const social::Candidate& candidate, const std::optional<JobAsks>& job,
                const ConfigAsks& config) {
  return terms_points(candidate, config) + education_points(candidate, job, config) +
         experience_points(candidate, job, config) + location_points(candidate, config);
}

}  // namespace lumora::platform::recruitment
