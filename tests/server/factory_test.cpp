/*
 * Checks the generation history API: entries are posted with a customer's token, listed newest
 * first and deleted by id. Both tests build their input with entry() and read the envelope's data,
 * whose items and total describe the caller's own entries.
 */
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
  ASSERT_EQ(api().post("/api/ai-enhanced/history", entry("xiaohongshu", "success"), customer).status, 201);
  Answer second = api().post("/api/ai-enhanced/history", entry("image-generation", "oops"), customer);
  ASSERT_EQ(second.status, 201) << second.raw;

  Answer list = api().get("/api/ai-enhanced/history?page=1&pageSize=50", customer);
  ASSERT_EQ(list.status, 200) << list.raw;
  // A reference into list, which must stay alive while items is used.
  const json& items = list.body["data"]["items"];
  ASSERT_EQ(items.size(), 2u);
  // The entry posted second must come first.
  EXPECT_EQ(items[0]["id"], second.body["data"]["id"]);
  EXPECT_EQ(items[0]["status"], "success");  // only "failed" is kept as a failure
  EXPECT_EQ(items[1]["config"]["wordCount"], 300);
  EXPECT_EQ(items[1]["content"], "标题\nhttp://img/1.png");
  EXPECT_EQ(list.body["data"]["total"], 2);

  // Without a category the entry is refused, and the message names the missing field.
  expect_error(api().post("/api/ai-enhanced/history", {{"content", "x"}}, customer), 400, "内容类型");
}

TEST_F(FactoryHistoryTest, ACustomerReachesOnlyTheirOwnEntries) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");
  Answer made = api().post("/api/ai-enhanced/history", entry("xiaohongshu", "failed"), owner);
  // The explicit int is needed because std::to_string has no overload for a JSON value.
  const std::string path = "/api/ai-enhanced/history/" + std::to_string(made.body["data"]["id"].get<int>());

  EXPECT_TRUE(api().get("/api/ai-enhanced/history", other).body["data"]["items"].empty());
  // Another customer's entry answers 404, just like an absent one, so the reply does not reveal
  // that it exists. The owner's list is checked next to prove nothing was deleted.
  expect_error(api().del(path, other), 404);
  EXPECT_EQ(api().get("/api/ai-enhanced/history", owner).body["data"]["items"].size(), 1u);
  EXPECT_EQ(api().del(path, owner).status, 200);
  expect_error(api().del(path, owner), 404);
  expect_error(api().get("/api/ai-enhanced/history", ""), 401);
}

}  // namespace
}  // namespace lumora::test
