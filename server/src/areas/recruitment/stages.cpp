// The stage table: labels, the allowed next stages and the texts of a refused move.
#include "areas/recruitment/stages.hpp"

#include <algorithm>

namespace lumora::platform::recruitment {

// Stage names are matched as plain text: labels come from the shared table, while the permitted
// moves are written out as a chain of comparisons on the current stage. refuse_move searches that
// chain's answer for the target and builds its message from the labels. Nothing here stores or
// changes a candidate.
bool is_stage(std::string_view value) {
  return std::any_of(kStages.begin(), kStages.end(),
                     [&](const Stage& s) { return s.value == value; });
}

std::string_view stage_label(std::string_view value) {
  for (const Stage& s : kStages) {
    if (s.value == value) return s.label;
  }
  // An unknown stage shows as its own text, so this view points into the caller's string and must
  // not outlive it.
  return value;
}

std::vector<std::string_view> next_stages(std::string_view from) {
  if (from == "screening" || from == "pending") return {"matched", "rejected"};
  if (from == "matched") return {"contacted", "rejected"};
  if (from == "contacted") return {"replied", "expired"};
  if (from == "replied") return {"interview_scheduled", "rejected"};
  if (from == "interview_scheduled") return {"interview_completed", "rejected"};
  if (from == "interview_completed") return {"offered", "rejected"};
  if (from == "offered") return {"hired", "rejected"};
  // Finished stages start over the way a pending candidate does.
  if (from == "hired" || from == "rejected" || from == "expired" || from == "failed") {
    // A hired candidate may thus go to matched or rejected, but not straight to contacted.
    return next_stages("pending");
  }
  return {};
}

std::optional<std::string> refuse_move(std::string_view from, std::string_view to) {
  auto allowed = next_stages(from);
  if (std::find(allowed.begin(), allowed.end(), to) != allowed.end()) return std::nullopt;
  return "候选人不能从「" + std::string(stage_label(from)) + "」流转至「" +
         std::string(stage_label(to)) + "」";
}

std::string moved_text(std::string_view to) {
  return "候选人已流转至「" + std::string(stage_label(to)) + "」";
}

}  // namespace lumora::platform::recruitment
