// How well a found candidate fits: 100 points in four parts, each explainable on its own.
//   skills and keywords 40: the share of the configuration's skill and keyword terms found in
//     the candidate's position, skills and résumé (all 40 when the configuration names none);
//   education 20: at least the higher of the job's and the configuration's degree 20, one
//     degree short 10, else 0 (20 when neither asks for one);
//   experience 20: years inside the configuration's range (else the job's, "3-5年") 20, one
//     year outside it 10, else 0 (20 when no range is set, 10 when the years are unknown);
//   location 20: in one of the configuration's cities, or no city (or "全国") asked 20, else 0.
// A candidate with at least kMatchedScore points enters the pool as `matched`.
#pragma once

#include <optional>
#include <string>

#include "areas/social/connector.hpp"

namespace lumora::platform::recruitment {

inline constexpr int kMatchedScore = 60;

struct JobAsks {
  std::string education;   // "不限", "本科", …
  std::string experience;  // "不限", "1-3年", "3-5年", "5-10年", "10年以上"
};

struct ConfigAsks {
  std::string keywords;
  std::string skills;
  std::string education;
  std::optional<int> experience_min;
  std::optional<int> experience_max;
  std::string location;
};

int match_score(const social::Candidate& candidate, const std::optional<JobAsks>& job,
                const ConfigAsks& config);

}  // namespace lumora::platform::recruitment
