// Announcements, feature switches, the support code, releases and app versions.
#include <fstream>
#include <regex>
#include <set>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using ContentTest = PlatformTest;

// Collects titles into a set, which suits tests of presence. Order and duplicates are lost, so the
// newest-first check reads the array itself. A title that is missing or not a string makes get
// throw, and the test fails.
std::set<std::string> titles(const Answer& a) {
  std::set<std::string> out;
  for (const json& item : a.body["data"]) out.insert(item["title"].get<std::string>());
  return out;
}

// Asks for the same announcements as three roles. The role limits what can be seen, and the
// audience parameter can narrow that but not widen it.
TEST_F(ContentTest, AnnouncementsFollowTheirTargetAndStatus) {
  std::string admin = api().login(kAdminPhone, "admin");
  std::string agent = api().login(kAgentPhone, "agent");
  std::string customer = api().login(kCustomerPhone, "user");
  const std::string everyone = "系统维护通知", agents = "代理商分成政策更新",
                    users = "AI创作工厂新增视频模板", draft = "春节活动预告";

  auto for_customer = titles(api().get("/api/announcements?audience=all&limit=5", customer));
  EXPECT_TRUE(for_customer.count(everyone) && for_customer.count(users));
  EXPECT_FALSE(for_customer.count(agents));
  auto for_agent = titles(api().get("/api/announcements?audience=agent&limit=5", agent));
  EXPECT_TRUE(for_agent.count(everyone) && for_agent.count(agents));
  EXPECT_FALSE(for_agent.count(users));
  // A customer asking for the agents' audience still sees only what is meant for it.
  EXPECT_FALSE(titles(api().get("/api/announcements?audience=agent", customer)).count(agents));
  auto for_admin = titles(api().get("/api/announcements?audience=all", admin));
  // The administrator sees four published titles across the audiences, and the draft stays out of
  // the list even for this role.
  EXPECT_EQ(for_admin.size(), 4u);
  EXPECT_FALSE(for_admin.count(draft));

  Answer limited = api().get("/api/announcements?audience=all&limit=1", admin);
  ASSERT_EQ(limited.body["data"].size(), 1u);
  EXPECT_EQ(limited.body["data"][0]["title"], users);  // newest first
  Answer latest = api().get("/api/version/announcements/latest", customer);
  ASSERT_EQ(latest.status, 200) << latest.raw;
  // The priority is derived from the type: "important" must give "high", and any other type must
  // give "normal".
  for (const json& item : latest.body["data"]) {
    EXPECT_EQ(item["priority"], item["type"] == "important" ? "high" : "normal");
    EXPECT_TRUE(item["startTime"].is_string());
  }
}

// The agent reads the switches that apply to user 4, one of which is turned off.
TEST_F(ContentTest, FeaturesDefaultToOnAndHonourSwitches) {
  std::string agent = api().login(kAgentPhone, "agent");
  Answer second = api().get("/api/features?userId=4", agent);
  ASSERT_EQ(second.status, 200) << second.raw;
  std::map<std::string, bool> enabled;
  for (const json& f : second.body["data"]) enabled[f["code"]] = f["enabled"];
  // Compares whole maps, so an extra or missing feature code fails the test just as a wrong value
  // does.
  EXPECT_EQ(enabled,
            (std::map<std::string, bool>{
                {"factory", true}, {"recruit", true}, {"leads", true}, {"referral", false}}));
}

// Builds data that begins with the eight-byte PNG signature and is filled with zeros to the wanted
// size. It is not a picture that could be displayed, but it is enough for a check of the leading
// bytes. A size below 8 would cut the signature short.
std::string png_bytes(std::size_t size) {
  std::string data("\x89PNG\r\n\x1a\n", 8);
  data.resize(size, '\0');
  return data;
}

// The file name and the declared type are passed separately from the content, so a test can make
// them contradict each other.
Answer upload(Api& api, const std::string& token, const std::string& content,
              const std::string& filename, const std::string& type) {
  httplib::MultipartFormDataItems items = {{"file", content, filename, type}};
  return to_answer(api.raw().Post("/api/support/qrcode", bearer(token), items));
}

TEST_F(ContentTest, SupportCodeUploadAcceptsOnlyImagesWithinTheLimit) {
  std::string admin = api().login(kAdminPhone, "admin");
  std::string customer = api().login(kCustomerPhone, "user");
  Answer none = api().get("/api/support/qrcode");
  ASSERT_EQ(none.status, 200) << none.raw;
  // Before the first upload the answer is a success with a null url, not a 404.
  EXPECT_TRUE(none.body["data"]["url"].is_null());

  // The image itself is acceptable here, so the 403 comes from the customer's role.
  expect_error(upload(api(), customer, png_bytes(64), "qr.png", "image/png"), 403);
  // The name and the declared type both say PNG, but the content is HTML. The refusal shows that
  // the content decides.
  expect_error(upload(api(), admin, "<html>not an image</html>", "qr.png", "image/png"), 400,
               "请上传图片文件");
  // The limit is 5 * 1024 * 1024 = 5242880 bytes, and this upload is one byte larger.
  expect_error(upload(api(), admin, png_bytes(5 * 1024 * 1024 + 1), "qr.png", "image/png"), 400,
               "图片大小不能超过 5MB");

  std::string image = png_bytes(2048);
  // The reverse case: real PNG bytes with a type of text/plain and a name that climbs out of the
  // folder. It is accepted because neither of those values is used.
  Answer stored = upload(api(), admin, image, "../../escape.png", "text/plain");
  ASSERT_EQ(stored.status, 200) << stored.raw;
  std::string url = stored.body["data"]["url"];
  // The stored name is 32 hex digits plus an extension that follows the content, with nothing left
  // of the name that was sent.
  EXPECT_TRUE(std::regex_match(url, std::regex("/uploads/support/[0-9a-f]{32}\\.png"))) << url;
  EXPECT_EQ(api().get("/api/support/qrcode").body["data"]["url"], url);
  auto served = api().raw().Get(url);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, image);
  // The file is served as image/png, although it was uploaded as text/plain.
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
  // This is one of the places where the file could have landed if its name had been used as a
  // path.
  EXPECT_FALSE(std::filesystem::exists(data_dir().parent_path() / "escape.png"));

  // Replacing the code removes the old file.
  Answer again =
      upload(api(), admin, std::string("GIF89a", 6) + std::string(32, '\0'), "qr.gif", "image/gif");
  ASSERT_EQ(again.status, 200) << again.raw;
  // The second upload, a GIF header followed by zeros, has a different url, and the first one must
  // now give 404.
  EXPECT_EQ(api().raw().Get(url)->status, 404);
}

TEST_F(ContentTest, DesktopManifestAndReleaseFilesComeFromTheReleasesFolder) {
  // Without a releases folder the manifest is reported as not found. The folder is made below
  // while the platform runs, and the next request must already see it.
  expect_error(api().get("/api/version/desktop/latest.json"), 404);
  std::filesystem::path releases = data_dir() / "releases";
  std::filesystem::create_directories(releases);
  const std::string manifest =
      R"({"version":"9.9.9","notes":"测试","platforms":{"linux-x86_64":{"url":"http://127.0.0.1/api/version/desktop/files/app.deb","signature":"c2ln"}}})";
  // The unnamed stream is closed at the end of the statement, so the file is complete on disk
  // before it is requested.
  std::ofstream(releases / "latest.json") << manifest;
  std::string installer(300000, '\0');
  // Fills the file with a pattern that runs through all 256 byte values, zero included: at i = 37,
  // 37 * 7 = 259 is stored as 3. Text conversion, or a stop at a zero byte, would change the
  // result.
  for (std::size_t i = 0; i < installer.size(); ++i) installer[i] = static_cast<char>(i * 7);
  std::ofstream(releases / "app.deb", std::ios::binary) << installer;
  std::ofstream(data_dir() / "secret.txt") << "outside the releases folder";

  auto got = api().raw().Get("/api/version/desktop/latest.json");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->status, 200);
  // The manifest must arrive byte for byte, because it is compared with the text that was written
  // and not as parsed JSON.
  EXPECT_EQ(got->body, manifest);
  auto file = api().raw().Get("/api/version/desktop/files/app.deb");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->status, 200);
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of 300000 bytes.
  EXPECT_TRUE(file->body == installer);
  // Tries to leave the folder with an encoded and a plain slash, then asks for a hidden name and
  // for a missing file. The four get the same 404, so the reply does not show which reason
  // applied.
  for (std::string path :
       {"/api/version/desktop/files/..%2Fsecret.txt", "/api/version/desktop/files/../secret.txt",
        "/api/version/desktop/files/.hidden", "/api/version/desktop/files/missing.deb"}) {
    SCOPED_TRACE(path);
    auto refused = api().raw().Get(path);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 404);
    EXPECT_EQ(refused->body.find("outside"), std::string::npos);
  }

  // Opening the stream again replaces the old manifest. Broken JSON must give a 500 with a clear
  // message and must not be passed on to the desktop client.
  std::ofstream(releases / "latest.json") << "{ broken";
  expect_error(api().get("/api/version/desktop/latest.json"), 500, "版本清单格式错误");
}

// Takes one version through its life: created, offered as the latest, deactivated, listed and
// deleted.
TEST_F(ContentTest, AdministratorManagesAppVersions) {
  std::string admin = api().login(kAdminPhone, "admin");
  Answer created = api().post("/api/version/versions",
                              {{"platform", "android"},
                               {"versionName", "1.2.0"},
                               {"versionCode", 120},
                               {"downloadUrl", "/downloads/app.apk"},
                               {"forceUpdate", true},
                               {"updateContent", "新版本"}},
                              admin);
  ASSERT_EQ(created.status, 201) << created.raw;
  int id = created.body["data"]["id"];
  // Asked without a token or a platform, and the new entry with build 120 is the one returned.
  Answer latest = api().get("/api/version/latest");
  EXPECT_EQ(latest.body["data"]["version"], "1.2.0");
  EXPECT_EQ(latest.body["data"]["buildNumber"], 120);
  EXPECT_EQ(latest.body["data"]["forceUpdate"], true);

  std::string path = "/api/version/versions/" + std::to_string(id);
  ASSERT_EQ(api().put(path, {{"status", "inactive"}}, admin).status, 200);
  // An inactive version is no longer offered, so the answer falls back to the seeded 1.0.1.
  EXPECT_EQ(api().get("/api/version/latest").body["data"]["version"], "1.0.1");
  Answer listed = api().get("/api/version/versions?platform=android&status=inactive", admin);
  ASSERT_EQ(listed.body["data"]["list"].size(), 1u) << listed.raw;
  EXPECT_EQ(listed.body["data"]["list"][0]["versionName"], "1.2.0");
  // The version page reads `data` and `total` from the payload.
  EXPECT_EQ(listed.body["data"]["data"], listed.body["data"]["list"]);
  EXPECT_EQ(listed.body["data"]["total"], 1);

  // Each entry breaks one rule: an unknown platform, a version code that is text, a download link
  // with a script scheme, and a missing version name.
  for (const json& bad : {json{{"platform", "windows"}, {"versionName", "1"}, {"versionCode", 1}},
                          json{{"platform", "ios"}, {"versionName", "1"}, {"versionCode", "abc"}},
                          json{{"platform", "ios"},
                               {"versionName", "1"},
                               {"versionCode", 1},
                               {"downloadUrl", "javascript:alert(1)"}},
                          json{{"platform", "ios"}, {"versionCode", 1}}}) {
    SCOPED_TRACE(bad.dump());
    expect_error(api().post("/api/version/versions", bad, admin), 400);
  }
  ASSERT_EQ(api().del(path, admin).status, 200);
  // Once the entry is deleted, a second delete and an update both report 404, so neither brings it
  // back.
  expect_error(api().del(path, admin), 404);
  expect_error(api().put(path, {{"status", "active"}}, admin), 404);
}

// The version list sorts on the server by a column from its own table.
TEST_F(ContentTest, AppVersionListSortsByWhitelistedColumns) {
  std::string admin = api().login(kAdminPhone, "admin");
  // Created in an order that is neither rising nor falling, so that sorting up, sorting down and
  // newest first give three different results.
  for (int code : {130, 90, 110}) {
    Answer created = api().post("/api/version/versions",
                                {{"platform", "ios"},
                                 {"versionName", "v" + std::to_string(code)},
                                 {"versionCode", code},
                                 {"updateContent", "排序"}},
                                admin);
    ASSERT_EQ(created.status, 201) << created.raw;
  }
  // Returns the version codes in the order the server listed them. Filtering by ios leaves out the
  // android versions, so the expected lists can be exact.
  auto codes = [&](const std::string& query) {
    Answer a = api().get("/api/version/versions?platform=ios" + query, admin);
    EXPECT_EQ(a.status, 200) << a.raw;
    std::vector<int> out;
    for (const auto& v : a.body["data"]["list"]) out.push_back(v["versionCode"].get<int>());
    return out;
  };
  EXPECT_EQ(codes("&sort=versionCode&order=ascend"), (std::vector<int>{90, 110, 130}));
  EXPECT_EQ(codes("&sort=versionCode&order=descend"), (std::vector<int>{130, 110, 90}));
  EXPECT_EQ(codes(""), (std::vector<int>{110, 90, 130}));  // newest first
  expect_error(api().get("/api/version/versions?sort=download_url", admin), 400, "排序字段无效");
  // The sort field is accepted here, so the message must be about the direction, where "1" is not
  // a known value.
  expect_error(api().get("/api/version/versions?sort=status&order=1", admin), 400, "排序方向无效");
}

}  // namespace
}  // namespace lumora::test
