#pragma once

#include <expected>
#include <string>

namespace lumora {

// Failures travel upward as one user-visible message text.
template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string message) {
  return std::unexpected<std::string>(std::move(message));
}

}  // namespace lumora
