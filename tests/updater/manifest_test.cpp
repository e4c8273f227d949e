// Reading the remote version and the release manifest.
#include "updater/manifest.hpp"

#include <gtest/gtest.h>

namespace lumora::updater {
namespace {

using Json = nlohmann::json;

// A value that is not a string is skipped and the search goes on: the number 2 under version falls
// through to tag_name, and a null tag_name falls through to latest.version. The text comes back
// unchanged, so "v4.0.0" keeps its v.
TEST(FindRemoteVersion, FirstStringOfTheThreePlaces) {
  struct Case {
    const char* document;
    std::optional<std::string> version;
  };
  const Case cases[] = {
      {R"({"version":"3.6.3","tag_name":"v9.9.9"})", "3.6.3"},
      {R"({"version":2,"tag_name":"2.0.0"})", "2.0.0"},
      {R"({"latest":{"version":"v4.0.0"}})", "v4.0.0"},
      {R"({"tag_name":null,"latest":{"version":"1.0.0"}})", "1.0.0"},
      {R"({"latest":"1.0.0"})", std::nullopt},
      {R"({"name":"LumoraAI"})", std::nullopt},
      {R"(["3.6.3"])", std::nullopt},
      {R"("3.6.3")", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_remote_version(Json::parse(c.document)), c.version) << c.document;
  }
}

TEST(ReleaseManifest, PicksThePlatformEntryOrTheTopLevelForm) {
  const char* target = "linux-x86_64";
  struct Case {
    const char* name;
    const char* body;
    const char* url;
    const char* signature;
  };
  // The windows entry stands before the linux one, so taking the first platform instead of the
  // requested one would fail the first row. The last row has a platforms object without the target
  // and must fall back to the top-level url and signature.
  const Case cases[] = {
      {"platforms entry",
       R"({"version":"3.6.3","notes":"修复","pub_date":"2026-12-15T00:00:00Z","platforms":{
           "windows-x86_64":{"url":"https://x/win.exe","signature":"V2lu"},
           "linux-x86_64":{"url":"https://x/lin.sh","signature":"TGlu"}}})",
       "https://x/lin.sh", "TGlu"},
      {"top-level form", R"({"version":"3.6.3","url":"https://x/top.sh","signature":"VG9w"})",
       "https://x/top.sh", "VG9w"},
      {"platforms without this target, top-level present",
       R"({"version":"3.6.3","platforms":{"windows-x86_64":{"url":"w","signature":"w"}},
           "url":"https://x/top.sh","signature":"VG9w"})",
       "https://x/top.sh", "VG9w"},
  };
  for (const auto& c : cases) {
    auto release = parse_release_manifest(c.body, target);
    ASSERT_TRUE(release) << c.name << ": " << release.error();
    EXPECT_EQ(release->url, c.url) << c.name;
    EXPECT_EQ(release->signature, c.signature) << c.name;
    EXPECT_EQ(release->version, "3.6.3");
    EXPECT_EQ(release->semver.patch, 3u);
  }
  // Only the first row carries notes and pub_date, so these two fields are checked outside the
  // loop.
  auto full = parse_release_manifest(cases[0].body, target);
  EXPECT_EQ(full->notes, "修复");
  EXPECT_EQ(full->pub_date, "2026-12-15T00:00:00Z");
}

TEST(ReleaseManifest, FailuresDescribeWhatIsWrong) {
  struct Case {
    const char* body;
    const char* expected;
  };
  // The tag_name row would satisfy find_remote_version, yet the strict parser insists on version.
  // "3.6" is refused because a semantic version needs three numbers.
  const Case cases[] = {
      {R"({"version":"3.6.3","platforms":{"windows-x86_64":{"url":"w","signature":"s"}}})",
       "更新清单中没有适用于 linux-x86_64 的安装包"},
      {R"({"version":"3.6.3","platforms":{"linux-x86_64":{"url":"u"}}})", "缺少 url 或 signature"},
      {R"({"version":"3.6.3","platforms":{"linux-x86_64":{"url":"u","signature":7}}})",
       "缺少 url 或 signature"},
      {R"({"tag_name":"3.6.3","url":"u","signature":"s"})", "更新清单缺少版本号 version"},
      {R"({"version":"3.6","url":"u","signature":"s"})", "版本号 3.6 不符合语义化版本格式"},
      {"<html>not found</html>", "更新清单不是有效的 JSON"},
      {"[1,2]", "更新清单不是 JSON 对象"},
  };
  for (const auto& c : cases) {
    auto release = parse_release_manifest(c.body, "linux-x86_64");
    ASSERT_FALSE(release) << c.body;
    EXPECT_NE(release.error().find(c.expected), std::string::npos) << release.error();
  }
}

TEST(ReleaseManifest, TargetNamesThisMachine) {
#if defined(__linux__) && defined(__x86_64__)
  EXPECT_EQ(current_target(), "linux-x86_64");
#else
  EXPECT_FALSE(current_target().empty());
#endif
}

}  // namespace
}  // namespace lumora::updater
