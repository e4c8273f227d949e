// The content factory's history over HTTP.
#include "fixture.hpp"

namespace lumora::test {
namespace {

using FactoryHistoryTest = PlatformTest;

// Varies just the category and status. The nested config and the line break in content are there
// to show that both survive storage.
json entry(const std::string& category, const std::string& status) {
  return {{"feature", "ai-factory"},
          {"category", category},
          {"content", "标题\nhttp://img/1.png"},
          {"config", {{"style", "生活化"}, {"wordCount", 300}}},
          {"status", status},
          {"provider", "tencent"},
          {"model", "hunyuan-turbos"},
          {"source", "web"}};
}

TEST_F(FactoryHistoryTest, EntriesComeBackNewestFirstWithTheirConfig) {
  std::string customer = api().login(kCustomerPhone, "user");
  ASSERT_EQ(
      api().post("/api/ai-enhanced/history", entry("xiaohongshu", "success"), customer).status,
      201);
  Answer second =
      api().post("/api/ai-enhanced/history", entry("image-generation", "oops"), customer);
  ASSERT_EQ(second.status, 201) << second.raw;

  Answer list = api().get("/api/ai-enhanced/history?page=1&pageSize=50", customer);
  ASSERT_EQ(list.status, 200) << list.raw;
  const json& items = list.body["data"]["items"];
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]["id"], second.body["data"]["id"]);
  EXPECT_EQ(items[0]["status"], "success");  // only "failed" is kept as a failure
  EXPECT_EQ(items[1]["config"]["wordCount"], 300);
  EXPECT_EQ(items[1]["content"], "标题\nhttp://img/1.png");
  EXPECT_EQ(list.body["data"]["total"], 2);

  expect_error(api().post("/api/ai-enhanced/history", {{"content", "x"}}, customer), 400,
               "内容类型");
}

TEST_F(FactoryHistoryTest, ACustomerReachesOnlyTheirOwnEntries) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");
  Answer made = api().post("/api/ai-enhanced/history", entry("xiaohongshu", "failed"), owner);
  const std::string path =
      "/api/ai-enhanced/history/" + std::to_string(made.body["data"]["id"].get<int>());

  EXPECT_TRUE(api().get("/api/ai-enhanced/history", other).body["data"]["items"].empty());
  expect_error(api().del(path, other), 404);
  EXPECT_EQ(api().get("/api/ai-enhanced/history", owner).body["data"]["items"].size(), 1u);
  EXPECT_EQ(api().del(path, owner).status, 200);
  expect_error(api().del(path, owner), 404);
  expect_error(api().get("/api/ai-enhanced/history", ""), 401);
}

}  // namespace
}  // namespace lumora::test

namespace lumora::test {
namespace {

using InlineMediaTest = PlatformTest;

// A 1×1 PNG, and an SVG the upload store has no kind for.
const std::string kPngData =
    "data:image/"
    "png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
    "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const std::string kSvgData =
    "data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=";

bool is_upload(const json& url) {
  return url.is_string() && url.get<std::string>().rfind("/uploads/", 0) == 0 &&
         url.get<std::string>().ends_with(".png");
}

// Records saved while pictures were inline data: after a restart they refer to files.
TEST_F(InlineMediaTest, InlinePicturesOfOldRecordsBecomeUploadsAtStart) {
  std::string customer = api().login(kCustomerPhone, "user");
  Answer material =
      api().post("/api/materials",
                 {{"type", "xiaohongshu"},
                  {"title", "旧笔记"},
                  {"content", "正文第一段\n[图片1] " + kPngData + "\n\n\n结尾 " + kSvgData},
                  {"images", {kPngData, kSvgData}},
                  {"thumbnail", kPngData}},
                 customer);
  ASSERT_EQ(material.status, 201) << material.raw;
  Answer entry = api().post("/api/ai-enhanced/history",
                            {{"category", "xiaohongshu"},
                             {"content", "正文\n[图片1] " + kPngData + "\n[图片2] " + kSvgData}},
                            customer);
  ASSERT_EQ(entry.status, 201) << entry.raw;
  const std::string path =
      "/api/materials/" + std::to_string(material.body["data"]["id"].get<int>());

  ASSERT_EQ(stop(), 0);
  start();
  customer = api().login(kCustomerPhone, "user");

  const json m = api().get(path, customer).body["data"];
  EXPECT_EQ(m["content"], "正文第一段\n\n结尾");
  ASSERT_EQ(m["images"].size(), 2u) << m.dump();
  // The PNG once, as a file; the SVG stays the picture it was, out of the text.
  EXPECT_TRUE(is_upload(m["images"][0])) << m.dump();
  EXPECT_EQ(m["images"][1], kSvgData);
  EXPECT_EQ(m["thumbnail"], m["images"][0]);

  Answer file = api().get(m["images"][0].get<std::string>(), customer);
  ASSERT_EQ(file.status, 200);
  EXPECT_EQ(file.raw.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  const json items = api().get("/api/ai-enhanced/history", customer).body["data"]["items"];
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["content"], "正文\n[图片1] " + m["images"][0].get<std::string>());

  // A second start finds nothing left to move: the same addresses stay.
  ASSERT_EQ(stop(), 0);
  start();
  customer = api().login(kCustomerPhone, "user");
  EXPECT_EQ(api().get(path, customer).body["data"]["images"], m["images"]);
}

}  // namespace
}  // namespace lumora::test
