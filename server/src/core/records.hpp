// Record shapes several areas answer with: ISO times and the public user.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/database.hpp"
#include "core/http_api.hpp"

namespace lumora::platform {

// UTC, ISO 8601 ("2026-12-15T07:11:33Z"); day.js and Date both read it.
std::string iso_time(std::int64_t seconds);
json iso_time_or_null(std::optional<std::int64_t> seconds);

// The public form of a user: never the password hash.
Result<std::optional<json>> load_user(Connection& db, std::int64_t id);

// Whether the caller may look at `user_id`: itself, an agent's own customer, or anyone for admins.
Result<bool> may_view_user(Ctx& ctx, std::int64_t user_id);
// The user a `userId` query names (the caller when absent), refused unless the caller may look.
ApiResult<std::int64_t> requested_user(Ctx& ctx);

// Creates `dir` (and its parents) readable by this account only.
Result<std::filesystem::path> private_dir(const std::filesystem::path& dir);

// The text without leading and trailing blanks (spaces, tabs, line breaks).
std::string trimmed(std::string text);

// Characters of UTF-8 text (what a person counts), not bytes.
std::size_t char_count(std::string_view text);

template <std::size_t N>
bool one_of(const std::array<std::string_view, N>& values, std::string_view value) {
  for (auto v : values) {
    if (v == value) return true;
  }
  return false;
}

// Phones of the mainland mobile pattern: 1, then 3-9, then nine digits.
bool valid_phone(std::string_view phone);

// Appends one sign-in log entry; failures here never block a sign-in.
void record_login_event(Connection& db, std::optional<std::int64_t> user_id, const char* action,
                        const char* status, const std::string& user_agent, const std::string& ip,
                        const std::optional<std::string>& fail_reason, std::int64_t now);

}  // namespace lumora::platform
