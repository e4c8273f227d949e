// Clone jobs against a loopback stand-in for the AI providers.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fixture.hpp"

namespace lumora::test {
namespace {

const std::string kMp3 = std::string("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + std::string(64, 'a');
const std::string kVolcanoMp3 =
    std::string("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) + std::string(48, 'm');
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'p');
const std::string kMp4 = std::string("\x00\x00\x00\x18", 4) + "ftypisom" + std::string(64, 'v');

struct Seen {
  std::string method, path, authorization, async, body;
};

// Answers like the providers' speech and video APIs; the video task finishes on its second read.
class ProviderStandIn {
 public:
  ProviderStandIn() {
    server_.Post("/api/v1/services/aigc/multimodal-generation/generation", [this](const auto& req,
                                                                                  auto& res) {
      note(req);
      {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !holding_; });
      }
      std::string url = speech_url();
      if (url.empty()) url = origin() + "/files/sample.mp3";
      res.set_content(json{{"output", {{"audio", {{"url", url}}}}}}.dump(), "application/json");
    });
    server_.Post("/api/v1/services/aigc/video-generation/video-synthesis", [this](const auto& req,
                                                                                  auto& res) {
      note(req);
      res.set_content(json{{"output", {{"task_id", "task-1"}, {"task_status", "PENDING"}}}}.dump(),
                      "application/json");
    });
    server_.Get("/api/v1/tasks/task-1", [this](const auto& req, auto& res) {
      bool done = note(req) >= 2;
      json output = {{"task_status", done ? "SUCCEEDED" : "RUNNING"}};
      if (done) output["video_url"] = origin() + "/files/result.mp4";
      res.set_content(json{{"output", output}}.dump(), "application/json");
    });
    server_.Post("/api/v3/contents/generations/tasks", [this](const auto& req, auto& res) {
      note(req);
      res.status = 401;
      res.set_content(R"({"error":{"message":"invalid api key"}})", "application/json");
    });
    // Volcano answers speech with the sound itself rather than an address.
    server_.Post("/api/v3/audio/speech", [this](const auto& req, auto& res) {
      note(req);
      res.set_content(kVolcanoMp3, "audio/mpeg");
    });
    server_.Get("/files/sample.mp3",
                [](const auto&, auto& res) { res.set_content(kMp3, "audio/mpeg"); });
    server_.Get("/files/result.mp4",
                [](const auto&, auto& res) { res.set_content(kMp4, "video/mp4"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ProviderStandIn() {
    release();
    server_.stop();
    thread_.join();
  }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Speech answers wait until release().
  void hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      holding_ = false;
    }
    released_.notify_all();
  }
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // The address speech answers name instead of the stand-in's own file.
  void answer_speech_with(std::string url) {
    std::lock_guard lock(mutex_);
    speech_url_ = std::move(url);
  }
  std::string speech_url() {
    std::lock_guard lock(mutex_);
    return speech_url_;
  }

 private:
  // Returns how often this path was asked for, this request included.
  int note(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.method, req.path, req.get_header_value("Authorization"),
                     req.get_header_value("X-DashScope-Async"), req.body});
    int count = 0;
    for (const Seen& s : seen_) count += s.path == req.path ? 1 : 0;
    return count;
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool holding_ = false;
  std::vector<Seen> seen_;
  std::string speech_url_;
};

class HumansProviderTest : public PlatformTest {
 protected:
  void SetUp() override {
    start({{"LUMORA_ALIBABA_ORIGIN", provider_.origin()},
           {"LUMORA_TENCENT_ORIGIN", provider_.origin()},
           {"LUMORA_VOLCANO_ORIGIN", provider_.origin()},
           {"LUMORA_CLONE_POLL_MS", "20"}});
  }

  std::string upload(const std::string& token, const std::string& bytes, const std::string& name) {
    httplib::MultipartFormDataItems items = {{"file", bytes, name, "application/octet-stream"}};
    Answer a = to_answer(api().raw().Post("/api/upload", bearer(token), items));
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"]["url"];
  }

  void add_key(const std::string& token, const std::string& provider, const std::string& key) {
    Answer a = api().post(
        "/api/ai-config/keys",
        {{"provider", provider}, {"apiKey", key}, {"secretKey", key}, {"isSecondary", false}},
        token);
    ASSERT_TRUE(a.status == 200 || a.status == 201) << a.raw;
  }

  // The record `id` of a list once it has left "processing".
  json settled(const std::string& token, const std::string& path, std::int64_t id) {
    for (int i = 0; i < 300; ++i) {
      Answer list = api().get(path, token);
      json rows = list.body["data"].is_array() ? list.body["data"] : list.body["data"]["cloned"];
      for (const json& row : rows) {
        if (row["id"] == id && row["status"] != "processing") return row;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
  }

  std::string fetch(const std::string& path) {
    auto result = api().raw().Get(path);
    return result && result->status == 200 ? result->body : "";
  }

  ProviderStandIn provider_;
};

TEST_F(HumansProviderTest, ClonesBecomeReadyWithPlayableResults) {
  std::string token = api().login(kCustomerPhone, "user");
  add_key(token, "dashscope", "sk-alibaba-test-0001");
  std::string sample = upload(token, kMp3, "我的声音.mp3");
  std::string photo = upload(token, kPng, "photo.png");

  // Held at the provider, so the worker cannot settle the clone before the answer is read.
  provider_.hold();
  Answer voice = api().post(
      "/api/voice-clone/voices",
      {{"name", "我的声音"}, {"gender", "male"}, {"language", "zh-CN"}, {"audioUrl", sample}},
      token);
  ASSERT_EQ(voice.status, 201) << voice.raw;
  EXPECT_EQ(voice.body["data"]["status"], "processing");
  provider_.release();
  Answer video = api().post(
      "/api/voice-clone/videos",
      {{"name", "会说话的照片"}, {"type", "talking_photo"}, {"sourceImageUrl", photo}}, token);
  ASSERT_EQ(video.status, 201) << video.raw;

  json ready_voice = settled(token, "/api/voice-clone/voices", voice.body["data"]["id"]);
  ASSERT_TRUE(ready_voice.is_object())
      << "voice clone never settled: " << api().get("/api/voice-clone/voices", token).raw;
  EXPECT_EQ(ready_voice["status"], "ready") << ready_voice.dump();
  EXPECT_EQ(ready_voice["provider"], "alibaba");
  // The sample is kept here, not left at the provider's short-lived address.
  ASSERT_TRUE(ready_voice["sampleUrl"].get<std::string>().starts_with("/uploads/"))
      << ready_voice.dump();
  EXPECT_EQ(fetch(ready_voice["sampleUrl"]), kMp3);

  json ready_video = settled(token, "/api/voice-clone/videos", video.body["data"]["id"]);
  ASSERT_TRUE(ready_video.is_object()) << "video clone never settled";
  EXPECT_EQ(ready_video["status"], "ready") << ready_video.dump();
  EXPECT_EQ(ready_video["progress"], 100);
  EXPECT_EQ(fetch(ready_video["videoUrl"]), kMp4);

  bool submitted = false;
  for (const Seen& s : provider_.seen()) {
    EXPECT_EQ(s.authorization, "Bearer sk-alibaba-test-0001") << s.path;
    if (s.path.ends_with("/video-synthesis")) {
      submitted = true;
      EXPECT_EQ(s.async, "enable");
      json body = json::parse(s.body);
      // The provider cannot reach this machine: the photo travels inside the request.
      EXPECT_TRUE(
          body["input"]["img_url"].get<std::string>().starts_with("data:image/png;base64,"));
    }
  }
  EXPECT_TRUE(submitted);
  // Each successful call counts on the key.
  Answer keys = api().get("/api/ai-config/keys", token);
  EXPECT_EQ(keys.body["data"][0]["usage"], 2) << keys.raw;
}

TEST_F(HumansProviderTest, SpeechAnsweredAsSoundIsKeptAsTheSample) {
  std::string token = api().login(kCustomerPhone, "user");
  add_key(token, "volcano", "ark-test-key-0004");
  std::string sample = upload(token, kMp3, "sample.mp3");
  Answer voice =
      api().post("/api/voice-clone/voices",
                 {{"name", "火山声音"}, {"gender", "female"}, {"audioUrl", sample}}, token);
  ASSERT_EQ(voice.status, 201) << voice.raw;
  json ready = settled(token, "/api/voice-clone/voices", voice.body["data"]["id"]);
  ASSERT_TRUE(ready.is_object()) << "voice clone never settled";
  EXPECT_EQ(ready["status"], "ready") << ready.dump();
  EXPECT_EQ(ready["provider"], "volcano");
  ASSERT_TRUE(ready["sampleUrl"].get<std::string>().starts_with("/uploads/")) << ready.dump();
  EXPECT_EQ(fetch(ready["sampleUrl"]), kVolcanoMp3);
  auto stored = api().raw().Get(ready["sampleUrl"].get<std::string>());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->get_header_value("Content-Type"), "audio/mpeg");
  const auto seen = provider_.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/api/v3/audio/speech");
  EXPECT_EQ(seen[0].authorization, "Bearer ark-test-key-0004");
  EXPECT_EQ(json::parse(seen[0].body)["response_format"], "mp3");
}

TEST_F(HumansProviderTest, ProviderRefusalEndsTheJobWithItsReason) {
  std::string token = api().login(kCustomerPhone, "user");
  std::string other = api().login(kDirectCustomerPhone, "user");
  add_key(token, "volcano", "ark-test-key-0002");
  std::string clip = upload(token, kMp4, "clip.mp4");
  std::string foreign = upload(other, kMp4, "clip.mp4");

  expect_error(
      api().post("/api/voice-clone/videos",
                 {{"name", "借来的视频"}, {"type", "lip_sync"}, {"sourceVideoUrl", foreign}},
                 token),
      400, "源视频不存在");
  Answer video =
      api().post("/api/voice-clone/videos",
                 {{"name", "唇形同步"}, {"type", "lip_sync"}, {"sourceVideoUrl", clip}}, token);
  ASSERT_EQ(video.status, 201) << video.raw;
  json failed = settled(token, "/api/voice-clone/videos", video.body["data"]["id"]);
  ASSERT_TRUE(failed.is_object()) << "video clone never settled";
  EXPECT_EQ(failed["status"], "failed");
  std::string reason = failed["failReason"];
  EXPECT_NE(reason.find("火山方舟"), std::string::npos) << reason;
  EXPECT_NE(reason.find("HTTP 401）：API Key 无效或无权访问"), std::string::npos) << reason;
  // What the provider wrote reaches the server's log, not the customer.
  EXPECT_EQ(reason.find("invalid api key"), std::string::npos) << reason;
}

TEST_F(HumansProviderTest, AResultThatCannotBeFetchedEndsTheCloneFailedWithTheReason) {
  std::string token = api().login(kCustomerPhone, "user");
  add_key(token, "dashscope", "sk-alibaba-test-0005");
  std::string sample = upload(token, kMp3, "sample.mp3");
  struct Case {
    std::string url;
    std::string reason;
  };
  const Case cases[] = {
      {"file:///etc/passwd", "结果地址无效"},
      // Loopback, but not the configured provider origin.
      {"http://127.0.0.1:9/files/sample.mp3", "结果地址不是 https 地址，已拒绝下载"},
      {"https://127.0.0.1:9/files/sample.mp3", "结果地址指向内部网络，已拒绝下载"},
      {"https://169.254.169.254/latest/meta-data", "结果地址指向内部网络，已拒绝下载"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    provider_.answer_speech_with(c.url);
    Answer voice = api().post("/api/voice-clone/voices",
                              {{"name", "取不回的声音"}, {"audioUrl", sample}}, token);
    ASSERT_EQ(voice.status, 201) << voice.raw;
    json row = settled(token, "/api/voice-clone/voices", voice.body["data"]["id"]);
    ASSERT_TRUE(row.is_object()) << "voice clone never settled";
    EXPECT_EQ(row["status"], "failed") << row.dump();
    std::string reason = row.value("failReason", "");
    EXPECT_TRUE(reason.starts_with("生成结果无法取回：")) << reason;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    // The address is never handed to the browser as the clone's sound.
    EXPECT_TRUE(row["sampleUrl"].is_null()) << row.dump();
    EXPECT_EQ(row["audioUrl"], sample) << row.dump();
  }
}

TEST_F(HumansProviderTest, StopDoesNotWaitForAProviderAndTheJobResumesAtStart) {
  std::string token = api().login(kCustomerPhone, "user");
  add_key(token, "dashscope", "sk-alibaba-test-0003");
  std::string sample = upload(token, kMp3, "sample.mp3");
  provider_.hold();
  Answer voice = api().post("/api/voice-clone/voices",
                            {{"name", "等待中的声音"}, {"audioUrl", sample}}, token);
  ASSERT_EQ(voice.status, 201) << voice.raw;
  for (int i = 0; i < 200 && provider_.seen().empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(provider_.seen().empty()) << "the worker never called the provider";

  // The stop comes back although the provider has not answered.
  EXPECT_EQ(stop(), 0);
  EXPECT_EQ(database().column("SELECT status FROM voice_clones"),
            std::vector<std::string>{"processing"});

  provider_.release();
  SetUp();
  token = api().login(kCustomerPhone, "user");
  json ready = settled(token, "/api/voice-clone/voices", voice.body["data"]["id"]);
  ASSERT_TRUE(ready.is_object()) << "the interrupted job was not taken up again";
  EXPECT_EQ(ready["status"], "ready") << ready.dump();
}

}  // namespace
}  // namespace lumora::test
