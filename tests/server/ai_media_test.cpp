// Media uploads (kind by content, owner-only use) and the AI-generated mark on videos,
// made with the machine's real ffmpeg and checked with ffprobe.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <regex>

#include "ai_stand_in.hpp"
#include "fixture.hpp"

extern char** environ;

namespace lumora::test {
namespace {

// Runs a program without a shell; returns its standard output, fails the test on a bad exit.
std::string run(std::vector<std::string> args, const std::filesystem::path& out_file) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(rc, 0) << args[0];
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0];
  return file_bytes(out_file);
}

class AiMediaTest : public PlatformTest {
 protected:
  void SetUp() override {
    start();
    token = api().login(kCustomerPhone, "user");
  }

  Answer upload(const std::string& bytes, const std::string& name, const std::string& type,
                const std::string& who) {
    auto res = api().raw().Post("/api/upload", bearer(who),
                                httplib::MultipartFormDataItems{{"file", bytes, name, type}});
    return to_answer(res);
  }

  // A 2-second 320x240 clip of one flat colour with a tone.
  std::string make_clip() {
    auto clip = tmp.path() / "clip.mp4";
    run({"ffmpeg", "-nostdin", "-y", "-f", "lavfi", "-i",
         "color=c=0x3366cc:size=320x240:rate=25:duration=2", "-f", "lavfi", "-i",
         "sine=frequency=440:duration=2", "-shortest", "-c:v", "libx264", "-pix_fmt", "yuv420p",
         "-c:a", "aac", clip.string()},
        tmp.path() / "ffmpeg.out");
    return file_bytes(clip);
  }

  TempDir tmp;
  std::string token;
};

TEST_F(AiMediaTest, UploadJudgesTheKindByContentAndServesTheFile) {
  std::string clip = make_clip();
  struct Case {
    std::string bytes;
    std::string name;
    std::string declared;
    const char* mime;  // nullptr: refused
  };
  const Case cases[] = {
      {std::string("\x89PNG\r\n\x1a\nrest", 12), "a.png", "image/png", "image/png"},
      {std::string("\xFF\xD8\xFF\xE0jpeg", 8), "photo.jpg", "image/jpeg", "image/jpeg"},
      {"ID3\x03\x00mp3-frames", "voice.mp3", "audio/mpeg", "audio/mpeg"},
      {std::string("RIFF\x10\x00\x00\x00WAVEfmt ", 16), "voice.wav", "audio/wav", "audio/wav"},
      {clip, "clip.mp4", "video/mp4", "video/mp4"},
      // Disguised: a name and declared type of a video, other content.
      {"<html><script>alert(1)</script></html>", "clip.mp4", "video/mp4", nullptr},
      {"MZ\x90\x00 executable", "photo.png", "image/png", nullptr},
      {std::string("\x00\x00\x00\x18"
                   "ftypheic",
                   12),
       "photo.mp4", "video/mp4", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + (c.mime ? c.mime : "refused"));
    Answer a = upload(c.bytes, c.name, c.declared, token);
    if (!c.mime) {
      expect_error(a, 400, "不支持的文件类型");
      continue;
    }
    ASSERT_EQ(a.status, 200) << a.raw;
    const json& data = a.body["data"];
    EXPECT_EQ(data["mimeType"], c.mime);
    EXPECT_EQ(data["name"], c.name);
    EXPECT_EQ(data["size"], c.bytes.size());
    std::string url = data["url"];
    // A generated name under the owner's folder; the given name plays no part.
    static const std::regex generated(R"(/uploads/\d+/[0-9a-f]{32}\.[a-z0-9]+)");
    EXPECT_TRUE(std::regex_match(url, generated)) << url;
    auto got = api().raw().Get(url);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, c.bytes);
    EXPECT_EQ(got->get_header_value("Content-Type"), c.mime);
  }
  // Videos can be sought: a byte range answers with just those bytes.
  Answer video = upload(clip, "clip.mp4", "video/mp4", token);
  auto part = api().raw().Get(video.body["data"]["url"].get<std::string>(),
                              httplib::Headers{{"Range", "bytes=4-11"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, clip.substr(4, 8));

  expect_error(upload(clip, "clip.mp4", "video/mp4", ""), 401);
  auto missing = api().raw().Get("/uploads/3/0123456789abcdef0123456789abcdef.mp4");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 404);
}

TEST_F(AiMediaTest, UploadSizeLimitIsASetting) {
  stop();
  start({{"LUMORA_MEDIA_UPLOAD_MAX_BYTES", "2048"}});
  token = api().login(kCustomerPhone, "user");
  std::string big = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'x');
  expect_error(upload(big, "big.png", "image/png", token), 413);
  EXPECT_EQ(upload(big.substr(0, 2000), "small.png", "image/png", token).status, 200);
}

TEST_F(AiMediaTest, AigcBadgeMarksTheOwnersVideoOnly) {
  std::string clip = make_clip();
  std::string video = upload(clip, "clip.mp4", "video/mp4", token).body["data"]["url"];
  std::string picture =
      upload(std::string("\x89PNG\r\n\x1a\nrest", 12), "a.png", "image/png", token)
          .body["data"]["url"];
  std::string other = api().login(kDirectCustomerPhone, "user");

  // Another customer's address, a picture and a foreign address are refused.
  expect_error(api().post("/api/video-edit/aigc-badge", {{"videoUrl", video}}, other), 404);
  expect_error(api().post("/api/video-edit/aigc-badge", {{"videoUrl", picture}}, token), 400);
  expect_error(
      api().post("/api/video-edit/aigc-badge", {{"videoUrl", "https://cdn.example/v.mp4"}}, token),
      404);

  // The absolute form of the own address (as the web client resolves it) is accepted.
  std::string absolute = "http://127.0.0.1:" + std::to_string(server().port()) + video;
  Answer a = api().post("/api/video-edit/aigc-badge", {{"videoUrl", absolute}}, token);
  ASSERT_EQ(a.status, 200) << a.raw;
  std::string marked_url = a.body["data"]["videoUrl"];
  ASSERT_NE(marked_url, video);
  auto got = api().raw().Get(marked_url);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->status, 200);
  auto marked = tmp.path() / "marked.mp4";
  { std::ofstream(marked, std::ios::binary) << got->body; }

  json probe = json::parse(
      run({"ffprobe", "-v", "error", "-show_entries",
           "format=duration:stream=codec_type,width,height", "-of", "json", marked.string()},
          tmp.path() / "probe.json"));
  EXPECT_NEAR(std::stod(probe["format"]["duration"].get<std::string>()), 2.0, 0.15) << probe;
  bool has_video = false;
  for (const auto& s : probe["streams"]) {
    if (s["codec_type"] == "video") {
      has_video = true;
      EXPECT_EQ(s["width"], 320);
      EXPECT_EQ(s["height"], 240);
    }
  }
  EXPECT_TRUE(has_video) << probe;

  // The flat picture now carries the mark at the bottom right and nothing elsewhere.
  std::string gray = run({"ffmpeg", "-nostdin", "-v", "error", "-i", marked.string(), "-frames:v",
                          "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"},
                         tmp.path() / "frame.gray");
  ASSERT_EQ(gray.size(), 320u * 240u);
  auto changed = [&](int x0, int y0) {
    int base = static_cast<unsigned char>(gray[120 * 320 + 160]);  // the centre stays flat
    int count = 0;
    for (int y = y0; y < y0 + 50; ++y) {
      for (int x = x0; x < x0 + 110; ++x) {
        if (std::abs(static_cast<unsigned char>(gray[y * 320 + x]) - base) > 40) ++count;
      }
    }
    return count;
  };
  EXPECT_GT(changed(205, 185), 500);  // bottom right: box and text
  EXPECT_LT(changed(5, 5), 10);       // top left: untouched
  EXPECT_LT(changed(5, 185), 10);     // bottom left: untouched
}

}  // namespace
}  // namespace lumora::test
