// Digital humans and clones: per-owner storage, validation, and jobs that cannot run.
#include <chrono>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

using HumansTest = PlatformTest;

const std::string kNoKeyReason =
    "未配置可用的 AI 服务商 API Key，请先在「API 设置」中添加后重新创建";

// Reads the caller's video clones until `id` leaves "processing" (or a generous limit passes).
json settled_video(Api& api, const std::string& token, std::int64_t id) {
  // 200 rounds with a 50 ms pause give about 10 seconds, plus the time of the requests themselves.
  for (int i = 0; i < 200; ++i) {
    Answer list = api.get("/api/voice-clone/videos", token);
    for (const json& video : list.body["data"]) {
      if (video["id"] == id && video["status"] != "processing") return video;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A null value stands for a timeout or an id missing from the caller's list, so callers check
  // is_object() before reading fields.
  return nullptr;
}

TEST_F(HumansTest, EveryRecordBelongsToItsCreator) {
  std::string owner = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");

  Answer human = api().post("/api/digital-human/humans",
                            {{"name", "小美"},
                             {"gender", "female"},
                             {"style", "professional"},
                             {"voice", "female_professional"},
                             {"description", "财经主播"}},
                            owner);
  ASSERT_EQ(human.status, 201) << human.raw;
  std::int64_t human_id = human.body["data"]["id"];
  EXPECT_EQ(human.body["data"]["status"], "active");
  EXPECT_EQ(human.body["data"]["usageCount"], 0);

  Answer video =
      api().post("/api/voice-clone/videos",
                 {{"name", "开场口播"}, {"type", "digital_human"}, {"humanId", human_id}}, owner);
  ASSERT_EQ(video.status, 201) << video.raw;
  std::int64_t video_id = video.body["data"]["id"];
  EXPECT_EQ(video.body["data"]["humanId"], human_id);

  // The other customer sees empty lists and cannot reach the records by id.
  EXPECT_TRUE(api().get("/api/digital-human/humans", other).body["data"]["humans"].empty());
  EXPECT_TRUE(api().get("/api/voice-clone/videos", other).body["data"].empty());
  EXPECT_TRUE(api().get("/api/voice-clone/voices", other).body["data"]["cloned"].empty());
  std::string human_path = "/api/digital-human/humans/" + std::to_string(human_id);
  expect_error(api().put(human_path, {{"name", "抢走"}}, other), 404);
  expect_error(api().del("/api/voice-clone/videos/" + std::to_string(video_id), other), 404);
  expect_error(
      api().post("/api/voice-clone/videos",
                 {{"name", "借用"}, {"type", "digital_human"}, {"humanId", human_id}}, other),
      404, "数字人不存在");

  // The owner's records are untouched; starting a video from the human counted as a use.
  Answer mine = api().get("/api/digital-human/humans", owner);
  ASSERT_EQ(mine.body["data"]["humans"].size(), 1u) << mine.raw;
  EXPECT_EQ(mine.body["data"]["humans"][0]["name"], "小美");
  EXPECT_EQ(mine.body["data"]["humans"][0]["usageCount"], 1);

  Answer edited = api().put(
      human_path,
      {{"name", "小美 2"}, {"gender", "female"}, {"style", "casual"}, {"voice", "female_warm"}},
      owner);
  ASSERT_EQ(edited.status, 200) << edited.raw;
  EXPECT_EQ(edited.body["data"]["style"], "casual");
  EXPECT_EQ(api().del("/api/voice-clone/videos/" + std::to_string(video_id), owner).status, 200);
  EXPECT_TRUE(api().get("/api/voice-clone/videos", owner).body["data"].empty());
  expect_error(api().get("/api/digital-human/humans"), 401);
}

TEST_F(HumansTest, RefusesIncompleteRequests) {
  std::string token = api().login(kCustomerPhone, "user");
  struct Case {
    std::string path;
    json body;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"/api/digital-human/humans", {{"name", "  "}}, "请输入数字人名称"},
      {"/api/digital-human/humans", {{"name", "小美"}, {"style", "wild"}}, "风格无效"},
      {"/api/digital-human/humans", {{"name", "小美"}, {"voice", "robot"}}, "音色无效"},
      {"/api/digital-human/humans", {{"name", std::string(51, 'a')}}, "不能超过 50"},
      {"/api/voice-clone/voices", {{"name", "我的声音"}}, "请上传声音样本"},
      {"/api/voice-clone/voices",
       {{"name", "我的声音"}, {"audioUrl", "/uploads/9/x.mp3"}},
       "声音样本不存在"},
      {"/api/voice-clone/voices",
       {{"name", "我的声音"}, {"language", "fr-FR"}, {"audioUrl", "/a"}},
       "语言无效"},
      {"/api/voice-clone/videos", {{"type", "digital_human"}}, "请输入视频名称"},
      {"/api/voice-clone/videos", {{"name", "v"}, {"type", "movie"}}, "克隆类型无效"},
      {"/api/voice-clone/videos", {{"name", "v"}, {"type", "talking_photo"}}, "请上传源图片"},
      {"/api/voice-clone/videos",
       {{"name", "v"}, {"type", "lip_sync"}, {"sourceImageUrl", "/p.png"}},
       "请上传源视频"},
      {"/api/voice-clone/videos",
       {{"name", "v"}, {"type", "talking_photo"}, {"sourceImageUrl", "/etc/passwd"}},
       "源图片不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    expect_error(api().post(c.path, c.body, token), 400, c.message);
  }
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM digital_humans"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM video_clones"), std::vector<std::string>{"0"});
}

TEST_F(HumansTest, JobWithoutKeysFailsWithItsReason) {
  std::string token = api().login(kCustomerPhone, "user");
  Answer video =
      api().post("/api/voice-clone/videos", {{"name", "开场"}, {"type", "digital_human"}}, token);
  ASSERT_EQ(video.status, 201) << video.raw;
  json settled = settled_video(api(), token, video.body["data"]["id"]);
  ASSERT_TRUE(settled.is_object()) << "the job never left processing";
  EXPECT_EQ(settled["status"], "failed");
  EXPECT_EQ(settled["failReason"], kNoKeyReason);
  EXPECT_TRUE(settled["videoUrl"].is_null());
}

// Plants a half-finished job while the server is down, then expects the next start to pick it up
// and bring it to an end.
TEST_F(HumansTest, JobsLeftProcessingByAStopAreTakenUpAtStart) {
  // The server must be stopped before the insert, so that the row is first met at startup. Zero
  // means it exited normally.
  ASSERT_EQ(stop(), 0);
  // user_id 3 has to be the customer who logs in below, because the list that is polled holds the
  // caller's own videos.
  database().exec(
      "INSERT INTO video_clones (user_id, name, type, status, progress, created_at, updated_at)"
      " VALUES (3, '中断的任务', 'digital_human', 'processing', 40, 0, 0)");
  // Starts on the same data folder, so the inserted row is still there.
  start();
  std::string token = api().login(kCustomerPhone, "user");
  // The table was empty in this fresh database, so the inserted row has id 1.
  json settled = settled_video(api(), token, 1);
  ASSERT_TRUE(settled.is_object()) << "the job never left processing";
  // The same reason as for a new job shows that the old one was really run again and not just
  // marked as failed.
  EXPECT_EQ(settled["failReason"], kNoKeyReason);
}

}  // namespace
}  // namespace lumora::test
