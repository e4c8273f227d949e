#pragma once

// A failure the host answers a page with: a stable code to branch on beside the Chinese text
// the user reads.

#include <string>
#include <string_view>

namespace lumora {

namespace host_error {
// Pages compare these, never the texts, which may be reworded.
inline constexpr std::string_view kFailed = "failed";
inline constexpr std::string_view kUnknownCommand = "unknown_command";
inline constexpr std::string_view kPermissionDenied = "permission_denied";
inline constexpr std::string_view kComposeCancelled = "compose_cancelled";
// A message without the bridge's token: not one of our own pages.
inline constexpr std::string_view kForbidden = "forbidden";
}  // namespace host_error

struct CommandError {
  std::string code;
  std::string message;

  // A plain text failure is a generic one, so every command that fails with its text
  // keeps working unchanged.
  CommandError(std::string text) : code(host_error::kFailed), message(std::move(text)) {}
  CommandError(std::string_view code_, std::string text) : code(code_), message(std::move(text)) {}

  // Callers that only show the text still take it as one.
  operator std::string() const { return message; }

  bool operator==(const CommandError&) const = default;
};

}  // namespace lumora
