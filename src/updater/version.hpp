// Versions as the updater compares them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"

namespace lumora::updater {

// Removes every leading lower-case "v" ("vv1.2.0" gives "1.2.0"); an upper-case "V" stays.
std::string_view strip_leading_v(std::string_view version);

// Splits at every "." and reads the leading ASCII digits of each piece as an unsigned
// 64-bit number. A piece without leading digits, or one that overflows, is skipped.
std::vector<std::uint64_t> version_parts(std::string_view version);

// Walks the remote parts only: the first difference decides; a missing local part counts
// as 0; local parts beyond the remote list are never looked at.
bool is_newer(const std::vector<std::uint64_t>& remote, const std::vector<std::uint64_t>& local);

// The update component's own comparison: semantic-version precedence.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;  // pre-release identifiers; empty for a release
  std::string build;             // ignored by comparisons
};

// Accepts "MAJOR.MINOR.PATCH[-PRE][+BUILD]" with one optional leading "v".
Result<SemVer> parse_semver(std::string_view text);

// Negative, zero or positive as a orders before, equal to or after b.
int compare_semver(const SemVer& a, const SemVer& b);

}  // namespace lumora::updater
