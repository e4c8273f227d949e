// The host's result types: failures as one message text, and the macro that passes them up.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace lumora {

// Failures travel upward as one user-visible message text.
template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace lumora

// Declares `name` as the result of `expr` and returns its error from the enclosing function when
// it failed, so a refusal keeps its status and text on the way up. Two statements: use it only
// where a declaration may stand.
// NOLINTBEGIN(bugprone-macro-parentheses): `name` is the declared name, not an expression.
#define LUMORA_TRY(name, expr) \
  auto name = (expr);          \
  if (!name) return std::unexpected(std::move(name).error())
// NOLINTEND(bugprone-macro-parentheses)
