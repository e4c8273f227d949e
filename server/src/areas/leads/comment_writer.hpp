// Comment texts: written by the customer's AI chat from platform and topic (else by the
// template rule below), cleared of prohibited words, and never the same as a text the user
// sent in the last 7 days.
//
// Template rule (no AI provider configured or reachable): an opening, a remark about the
// topic and a closing, picked by a hash of the topic; each rewrite takes the next combination.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.hpp"
#include "core/settings.hpp"

namespace lumora::platform::leads {

struct Script {
  std::string text;
  bool deduped = false;  // the first text was a repeat and was rewritten
  std::vector<std::string> violations;
  bool by_ai = false;
};

inline constexpr std::int64_t kDedupSeconds = 7 * 86400;

// The word list, one word a line ("#" starts a comment), in the data folder.
std::filesystem::path word_list_file(const Settings& settings);
// Writes the default list when the folder has none, so operators find it to edit.
Result<void> ensure_word_list(const Settings& settings);
std::vector<std::string> prohibited_words(const Settings& settings);
// Removes every listed word; the words found are added to `found` once each.
std::string filter_words(std::string text, const std::vector<std::string>& words,
                         std::vector<std::string>& found);

std::string template_comment(std::string_view platform_name, std::string_view topic, int variant);

// A comment the user has not sent within 7 days, or nothing when every rewrite was a repeat.
Result<std::optional<Script>> write_comment(const Settings& settings, Connection& db,
                                            std::int64_t user_id, std::string_view platform,
                                            std::string_view topic, std::int64_t now);

}  // namespace lumora::platform::leads
