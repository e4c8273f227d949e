// Version parsing and comparison.
#include "updater/version.hpp"

#include <gtest/gtest.h>

namespace lumora::updater {
namespace {

using Parts = std::vector<std::uint64_t>;

TEST(VersionParts, TakesLeadingDigitsOfEachPiece) {
  struct Case {
    const char* text;
    Parts parts;
  };
  // A suffix is not cut off, so 1.2.3-beta.4 yields a fourth part. A piece that gives no number
  // leaves no gap either: 1.x.5 becomes 1, 5 and the 5 moves to second place.
  const Case cases[] = {
      {"1.2.3", {1, 2, 3}},
      {"1.2.3-beta.4", {1, 2, 3, 4}},
      {"1.x.5", {1, 5}},
      {"abc", {}},
      {"", {}},
      {"1..2", {1, 2}},
      {"18446744073709551615.1", {18446744073709551615ULL, 1}},
      {"18446744073709551616.1", {1}},  // overflow: skipped, not zero
      {"3.6.2+build.7", {3, 6, 2, 7}},
      {"V1.2", {2}},
  };
  for (const auto& c : cases) EXPECT_EQ(version_parts(c.text), c.parts) << c.text;
}

TEST(VersionParts, StripsEveryLeadingLowerCaseV) {
  EXPECT_EQ(strip_leading_v("v1.2.0"), "1.2.0");
  EXPECT_EQ(strip_leading_v("vv1.2.0"), "1.2.0");
  EXPECT_EQ(strip_leading_v("V1.2.0"), "V1.2.0");
  EXPECT_EQ(strip_leading_v("1.2.0v"), "1.2.0v");
}

TEST(IsNewer, ComparesPartsNumericallyOverTheRemoteLength) {
  struct Case {
    const char* remote;
    const char* local;
    bool newer;
  };
  const Case cases[] = {
      {"1.0.10", "1.0.5", true},  {"1.0.5", "1.0.10", false},     {"v1.2", "1.2.0", false},
      {"1.2", "1.2.9", false},  // local parts past the remote list are never looked at
      {"1.2.0.1", "1.2.0", true}, {"1.2.3-beta", "1.2.3", false}, {"abc", "1.2.3", false},
      {"2", "1.9.9", true},       {"1.2.3", "1.2.3", false},      {"3.6.3", "3.6.2", true},
      {"0.0.1", "", true},
  };
  for (const auto& c : cases) {
    auto remote = version_parts(strip_leading_v(c.remote));
    EXPECT_EQ(is_newer(remote, version_parts(c.local)), c.newer) << c.remote << " vs " << c.local;
  }
}

TEST(SemVer, OrdersByPrecedence) {
  // Each entry ranks strictly above the one before it.
  const char* ordered[] = {"1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",
                           "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",       "1.0.0",
                           "1.0.1",        "1.2.0",         "1.10.0",           "2.0.0"};
  // Neighbours are compared both ways, so the sign must flip when the arguments swap.
  for (size_t i = 1; i < std::size(ordered); ++i) {
    auto low = parse_semver(ordered[i - 1]);
    auto high = parse_semver(ordered[i]);
    ASSERT_TRUE(low && high) << ordered[i];
    EXPECT_LT(compare_semver(*low, *high), 0) << ordered[i - 1] << " < " << ordered[i];
    EXPECT_GT(compare_semver(*high, *low), 0) << ordered[i] << " > " << ordered[i - 1];
  }
  // Build metadata is kept by the parser but carries no weight in the order.
  auto a = parse_semver("v3.6.3+build.9");
  auto b = parse_semver("3.6.3");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(compare_semver(*a, *b), 0);
  EXPECT_EQ(a->build, "build.9");
}

TEST(SemVer, RejectsWhatIsNotASemanticVersion) {
  for (const char* text : {"1.2", "1.2.0.1", "abc", "", "01.2.3", "1.2.3-", "1.2.3-a..b",
                           "1.2.3-01", "vv1.2.3", "1.2.x", "1.2.3+", "99999999999999999999.0.0"}) {
    auto parsed = parse_semver(text);
    EXPECT_FALSE(parsed) << text;
    // A failed EXPECT_FALSE does not stop the loop, and error() may only be read when there is no
    // value.
    if (!parsed) {
      EXPECT_NE(parsed.error().find(text), std::string::npos) << parsed.error();
    }
  }
}

}  // namespace
}  // namespace lumora::updater
