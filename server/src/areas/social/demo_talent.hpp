// The people on the demonstration platform's job boards: a generated, endless pool in which
// profile n is the same every time and appears at n × 10 minutes since the epoch, so a search
// half an hour later finds three newer profiles besides the ones it found before.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "areas/social/connector.hpp"

namespace lumora::platform::social {

inline constexpr std::int64_t kTalentArrivalSeconds = 600;

// Profile `index` of `platform`'s pool; its reference is "<platform>-<index>".
Candidate talent_profile(std::string_view platform, std::int64_t index);

// The profile a reference names, when it is one of the pool's.
std::optional<Candidate> talent_by_reference(std::string_view reference);

// Whether a profile meets every criterion the query sets.
bool talent_matches(const Candidate& candidate, const CandidateQuery& query);

// The newest profiles (the last seven days' arrivals) that meet the query, at most its limit.
std::vector<Candidate> search_talent(std::string_view platform, const CandidateQuery& query);

// How the person answers a first message: after this many seconds, with this text; nothing
// for the one candidate in three who never answers.
struct TalentReply {
  std::int64_t delay_seconds = 0;
  std::string text;
};
std::optional<TalentReply> talent_reply(std::string_view reference);

}  // namespace lumora::platform::social
