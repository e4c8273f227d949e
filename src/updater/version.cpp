// Semantic version parsing and comparison.
#include "updater/version.hpp"

#include <charconv>

namespace lumora::updater {
namespace {

// Compares versions by two separate routes that share only the small digit and split helpers. The
// loose route strips "v", collects whatever numbers version_parts finds and lets is_newer walk
// them; the start-up check uses it to decide whether to call the updater at all. The strict route
// has parse_semver reject malformed text and fill a SemVer, which compare_semver then orders by
// precedence. No state is kept between calls, and the pieces passed around are views into the
// caller's text, so that text must outlive them.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// A numeric semver field: digits only, no leading zero, fits 64 bits.
bool parse_numeric(std::string_view s, std::uint64_t& out) {
  // The digit test comes first because it refuses empty text, which keeps front() valid. "0"
  // passes, "01" does not.
  if (!all_digits(s) || (s.size() > 1 && s.front() == '0')) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Empty pieces are kept: "1..2" gives "1", "" and "2", and empty text gives one empty piece. The
// strict parser relies on this to notice doubled or trailing dots.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t at = s.find(sep, start);
    pieces.push_back(
        s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return pieces;
}

bool is_identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string_view strip_leading_v(std::string_view version) {
  while (!version.empty() && version.front() == 'v') version.remove_prefix(1);
  return version;
}

std::vector<std::uint64_t> version_parts(std::string_view version) {
  std::vector<std::uint64_t> parts;
  for (std::string_view piece : split(version, '.')) {
    size_t digits = 0;
    while (digits < piece.size() && is_digit(piece[digits])) ++digits;
    // A skipped piece leaves no gap, so later numbers move up: "1.x.3" gives {1, 3}.
    if (digits == 0) continue;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + digits, value);
    if (ec != std::errc() || end != piece.data() + digits) continue;
    parts.push_back(value);
  }
  return parts;
}

bool is_newer(const std::vector<std::uint64_t>& remote, const std::vector<std::uint64_t>& local) {
  for (size_t i = 0; i < remote.size(); ++i) {
    // Remote {1, 2, 1} against local {1, 2} compares 1 with 0 and is newer; {1, 2} against {1, 2,
    // 1} runs out of remote parts and is not.
    std::uint64_t mine = i < local.size() ? local[i] : 0;
    if (remote[i] != mine) return remote[i] > mine;
  }
  return false;
}

Result<SemVer> parse_semver(std::string_view text) {
  const std::string original(text);
  auto invalid = [&](std::string_view why) {
    return fail("版本号 " + original + " 不符合语义化版本格式: " + std::string(why));
  };
  if (text.starts_with('v')) text.remove_prefix(1);

  SemVer version;
  // The build part is cut off before the search for "-", since it may hold hyphens itself:
  // "1.2.0+a-b" has build "a-b" and no pre-release.
  if (size_t plus = text.find('+'); plus != std::string_view::npos) {
    std::string_view build = text.substr(plus + 1);
    for (std::string_view id : split(build, '.')) {
      if (!is_identifier(id)) return invalid("构建元数据无效");
    }
    version.build = std::string(build);
    text = text.substr(0, plus);
  }
  if (size_t dash = text.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : split(text.substr(dash + 1), '.')) {
      if (!is_identifier(id)) return invalid("预发布标识无效");
      // compare_semver orders numeric identifiers by length first, which is right only while
      // leading zeros are refused here.
      if (all_digits(id) && id.size() > 1 && id.front() == '0')
        return invalid("预发布数字标识不能以 0 开头");
      version.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  // Exactly three pieces, which also keeps the indexing of core below in range.
  if (core.size() != 3) return invalid("需要 主版本.次版本.修订号 三段");
  std::uint64_t* fields[] = {&version.major, &version.minor, &version.patch};
  for (size_t i = 0; i < 3; ++i) {
    if (!parse_numeric(core[i], *fields[i]))
      return invalid("版本段 \"" + std::string(core[i]) + "\" 无效");
  }
  return version;
}

// The build text is not read, so "1.0.0+a" and "1.0.0+b" compare as 0.
int compare_semver(const SemVer& a, const SemVer& b) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
  if (int c = cmp(a.major, b.major)) return c;
  if (int c = cmp(a.minor, b.minor)) return c;
  if (int c = cmp(a.patch, b.patch)) return c;
  // A release ranks above any of its pre-releases.
  if (a.pre.empty() || b.pre.empty()) return cmp(a.pre.empty(), b.pre.empty());
  for (size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
    const std::string& x = a.pre[i];
    const std::string& y = b.pre[i];
    // Numeric identifiers stay text, because parse_semver puts no limit on their length and a
    // 64-bit conversion could overflow.
    bool xn = all_digits(x), yn = all_digits(y);
    if (xn && yn) {
      // Numeric identifiers have no leading zeros, so length orders them first.
      if (int c = cmp(x.size(), y.size())) return c;
      if (int c = x.compare(y)) return cmp(c, 0);
    } else if (xn != yn) {
      return xn ? -1 : 1;  // numeric identifiers rank below alphanumeric ones
    } else if (int c = x.compare(y)) {
      return cmp(c, 0);
    }
  }
  // All shared identifiers are equal, so the longer list ranks higher: "alpha" comes before
  // "alpha.1".
  return cmp(a.pre.size(), b.pre.size());
}

}  // namespace lumora::updater
