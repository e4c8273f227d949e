// Clip composition and voice-over merge on customers' own uploads, with the real ffmpeg.
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "fixture.hpp"

namespace lumora::test {
namespace {

// Runs a shell command of the test itself (fixed texts, paths from our own temp folder).
std::string capture(const std::string& command) {
  // The deleter closes the pipe and waits for the command on each way out. Its exit status is
  // dropped, so callers judge a command by its output alone.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string out;
  // Appending by count rather than as a C string keeps zero bytes, which frame_gray needs because
  // a black pixel is a 0. The loop ends when fread returns 0.
  char buffer[4096];
  while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, got);
  return out;
}

// Single quotes keep the shell from splitting or expanding a path with spaces or dollar signs. The
// path itself must hold no single quote.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

void make_media(const std::string& inputs_and_options, const std::filesystem::path& out) {
  std::string command = "ffmpeg -nostdin -v error -y " + inputs_and_options + " " + quoted(out);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A file that cannot be opened reads as an empty string, with no exception. tool_runs, the "hung"
// check and children_named rely on that.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// What probe found. The counts tell how many streams of each kind there are; size and codec come
// from the last stream of that kind. The zeros stay when ffprobe gave no usable report.
struct Streams {
  int width = 0, height = 0;
  std::string video_codec, audio_codec;
  int video_streams = 0, audio_streams = 0;
  double duration = 0;
};

Streams probe(const std::filesystem::path& file) {
  json report =
      json::parse(capture("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height"
                          ":format=duration -of json " +
                          quoted(file)),
                  nullptr, false);
  // Parsing ran with exceptions off, so broken or empty output gives a discarded value. That is no
  // object, and the caller gets the zeros above.
  Streams s;
  if (!report.is_object()) return s;
  for (const json& stream : report["streams"]) {
    if (stream["codec_type"] == "video") {
      ++s.video_streams;
      s.width = stream.value("width", 0);
      s.height = stream.value("height", 0);
      s.video_codec = stream.value("codec_name", "");
    } else if (stream["codec_type"] == "audio") {
      ++s.audio_streams;
      s.audio_codec = stream.value("codec_name", "");
    }
  }
  // ffprobe writes the duration as a JSON string such as "2.000000", hence the text default and
  // the conversion.
  s.duration = std::stod(report["format"].value("duration", "0"));
  return s;
}

// Loudest sample of the file's sound in dB (about -91 for silence).
double max_volume(const std::filesystem::path& file) {
  // volumedetect reports in ffmpeg's log, which goes to stderr, so stderr is joined to stdout and
  // the log level is left alone; "-v error" as in the other commands would hide the figure. The
  // null output throws the decoded sound away.
  std::string log = capture("ffmpeg -nostdin -hide_banner -i " + quoted(file) +
                            " -map 0:a:0 -af volumedetect -f null - 2>&1");
  std::smatch m;
  // The match points into `log`, so the text must stay in a named variable as long as `m` is read.
  // From "max_volume: -18.1 dB" the group is "-18.1".
  if (!std::regex_search(log, m, std::regex(R"(max_volume: (-?[0-9.]+) dB)"))) return 0;
  return std::stod(m[1]);
}

// Grey pixels of one frame at `at` seconds, scaled to a fixed small size.
std::string frame_gray(const std::filesystem::path& file, double at) {
  // One byte per pixel at 64x36 makes 2304 bytes whatever the size of the video, so frames of
  // differently sized files can be compared byte by byte.
  return capture("ffmpeg -nostdin -v error -ss " + std::to_string(at) + " -i " + quoted(file) +
                 " -frames:v 1 -vf scale=64:36 -f rawvideo -pix_fmt gray -");
}

// Mean distance between bytes at the same position: 10, 20 against 13, 19 gives (3 + 1) / 2 = 2.
// Unequal or empty inputs give -1, a value no real mean can take.
double mean_difference(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Where char is signed, byte 200 would read as -56, and its distance to 100 would come out as
    // 156 instead of 100.
    sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
  }
  return sum / static_cast<double>(a.size());
}

// Base for the video tests. It puts wrapper scripts in front of ffmpeg and ffprobe, starts the
// server on them and logs a customer in. The wrappers and test media live in media_, apart from
// the server's data folder, so they outlast a restart of the server within a test.
class VideoTest : public PlatformTest {
 protected:
  void SetUp() override {
    // ffmpeg and ffprobe behind wrappers that note every run, so a refusal can be
    // shown to have started none; a "hang" file makes ffmpeg stall, noting its process id.
    tools_ = media_.path() / "tools";
    // Has to come before write_tool, since opening a file for writing does not create its folder.
    std::filesystem::create_directories(tools_);
    // Without a "hang" file the chain stops at its first test and the last line runs the ffmpeg
    // found on PATH. With one, `exec` turns the shell into sleep under the same process id, so the
    // id in "hung" is that of the process the server started.
    write_tool(
        "ffmpeg",
        "[ -e \"$d/hang\" ] && echo $$ > \"$d/hung\" && exec sleep 300\nexec ffmpeg \"$@\"\n");
    write_tool("ffprobe", "exec ffprobe \"$@\"\n");
    start_with({});
  }

  void start_with(std::map<std::string, std::string> env) {
    // Overwrites any LUMORA_FFMPEG the caller passed. Tests that need another program path call
    // start() directly and then log in themselves.
    env["LUMORA_FFMPEG"] = (tools_ / "ffmpeg").string();
    start(std::move(env));
    // Every start is followed by a new login, so customer_ holds a token from the server now
    // running.
    customer_ = api().login(kCustomerPhone, "user");
  }

  void write_tool(const std::string& name, const std::string& body) {
    std::filesystem::path file = tools_ / name;
    // The header appends one line to "calls" per run, before the body can exec away. The stream is
    // a temporary, closed at the end of this statement, so the script is complete before it can be
    // run. Writing a name again replaces the script and keeps the call log.
    std::ofstream(file) << "#!/bin/sh\nd=$(dirname \"$0\")\necho " << name << " >> \"$d/calls\"\n"
                        << body;
    // A file made by a stream has no execute bit, and the server could not start it.
    chmod(file.c_str(), 0755);
  }

  // How many times the server started ffmpeg or ffprobe.
  std::size_t tool_runs() {
    // Each wrapper run adds one line, so the newlines are the runs. Before the first run there is
    // no file, which reads as empty and counts 0.
    std::string calls = read_file(tools_ / "calls");
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), '\n'));
  }

  // A file made by the real ffmpeg, uploaded as `token`'s own; its address.
  std::string upload(const std::string& token, const std::string& name,
                     const std::string& ffmpeg_inputs) {
    // The test makes the media through PATH, not through the wrappers, so this step leaves
    // tool_runs alone.
    std::filesystem::path file = media_.path() / name;
    make_media(ffmpeg_inputs, file);
    httplib::MultipartFormDataItems items = {{"file", read_file(file), name, ""}};
    Answer a = to_answer(api().raw().Post("/api/upload", bearer(token), items));
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"].value("url", "");
  }

  std::string clip(const std::string& token, const std::string& name, const char* source,
                   double seconds = 1) {
    // `source` must be a bare lavfi source name, because its options are attached here after "=".
    // Each clip has a picture and a 440 Hz tone of the same length. yuv420p is set because testsrc
    // delivers RGB, from which libx264 would otherwise pick a 4:4:4 format.
    std::string d = std::to_string(seconds);
    return upload(token, name,
                  std::string("-f lavfi -i ") + source + "=size=320x240:rate=25:duration=" + d +
                      " -f lavfi -i sine=frequency=440:duration=" + d +
                      " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest");
  }

  // Downloads an upload address into the temp folder.
  std::filesystem::path fetch(const std::string& url, const std::string& name) {
    // A request that got no answer leaves `res` empty. It is reported, and an empty file is
    // written so that the null result is never read.
    auto res = api().raw().Get(url);
    EXPECT_TRUE(res && res->status == 200) << url;
    std::filesystem::path file = media_.path() / name;
    std::ofstream(file, std::ios::binary) << (res ? res->body : std::string());
    return file;
  }

  // Token of kCustomerPhone from the latest login.
  std::string customer_;
  TempDir media_;
  std::filesystem::path tools_;
};

// Composes the same two clips in three ways and checks each result as a downloaded file, not just
// by the answer. The frames of the first two cases are then compared to find the subtitles, and
// the database is asked who owns the results.
TEST_F(VideoTest, ComposesOwnClipsAtTheRequestedSize) {
  std::string a = clip(customer_, "a.mp4", "testsrc");
  std::string b = clip(customer_, "b.mp4", "testsrc2");
  // Three seconds of music against two seconds of picture: the expected length of 2.0 also shows
  // that the music does not stretch the video.
  std::string music = upload(customer_, "music.wav", "-f lavfi -i sine=frequency=220:duration=3");

  struct Case {
    const char* name;
    json body;
    int width, height;
  };
  const Case cases[] = {
      {"plain", {{"clips", {a, b}}, {"size", "640x360"}}, 640, 360},
      {"music_and_subtitles",
       {{"clips", {a, b}},
        {"size", "640x360"},
        {"bgmUrl", music},
        {"subtitleText", "欢迎来到LumoraAI智能剪辑，这是一段较长的字幕文字用于检查换行"}},
       640,
       360},
      // What the web client sends when nothing optional was chosen.
      {"default_size", {{"clips", {a, b}}, {"subtitleText", ""}, {"bgmUrl", ""}}, 1080, 1920},
  };
  // Files are kept by case name because the frame comparison below looks up "plain" and
  // "music_and_subtitles".
  std::map<std::string, std::filesystem::path> made;
  std::vector<std::string> results;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer answer = api().post("/api/video-edit/compose", c.body, customer_);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    EXPECT_EQ(answer.body["success"], true);
    std::string url = answer.body["data"].value("videoUrl", "");
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    ASSERT_EQ(url.rfind("/uploads/", 0), 0u) << answer.raw;
    EXPECT_NEAR(answer.body["data"].value("duration", 0.0), 2.0, 0.3) << answer.raw;

    std::filesystem::path file = fetch(url, std::string(c.name) + ".mp4");
    Streams s = probe(file);
    EXPECT_EQ(s.video_streams, 1);
    EXPECT_EQ(s.audio_streams, 1);
    EXPECT_EQ(s.video_codec, "h264");
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_NEAR(s.duration, 2.0, 0.3);
    made[c.name] = file;
    results.push_back(url);
  }

  // The subtitles sit at the bottom: there the two pictures differ, at the top they agree.
  std::string plain = frame_gray(made["plain"], 0.5);
  std::string titled = frame_gray(made["music_and_subtitles"], 0.5);
  // Guards the strips below: with a frame shorter than a strip, size minus strip would wrap around
  // and substr would throw.
  ASSERT_EQ(plain.size(), 64u * 36u);
  // Eight of the 36 rows, 8 * 64 = 512 bytes. The top strip is bytes 0 to 511, the bottom one
  // starts at 2304 - 512 = 1792.
  const std::size_t row = 64, strip = 8 * row;
  double top = mean_difference(std::string_view(plain).substr(0, strip),
                               std::string_view(titled).substr(0, strip));
  double bottom = mean_difference(std::string_view(plain).substr(plain.size() - strip),
                                  std::string_view(titled).substr(titled.size() - strip));
  // Both files are encoded separately, so equal pictures may still differ slightly; less than one
  // grey level counts as the same. The bottom must differ clearly, by more than four levels on
  // average.
  EXPECT_LT(top, 1.0);
  EXPECT_GT(bottom, 4.0);

  // Each result is a new upload of the caller.
  for (const std::string& url : results) {
    // The owner is taken from the row of input clip `a`, so the count is 1 only if the result is
    // stored as an mp4 under the same user.
    EXPECT_EQ(database().column("SELECT COUNT(*) FROM uploads WHERE url = '" + url +
                                "' AND mime_type = 'video/mp4' AND user_id ="
                                " (SELECT user_id FROM uploads WHERE url = '" +
                                a + "')"),
              std::vector<std::string>{"1"})
        << url;
  }
}

// The mute clip has no audio stream at all, not a silent one. Joined with a voiced clip, the
// result must still have one audio stream and the full two seconds.
TEST_F(VideoTest, ClipWithoutSoundGetsSilence) {
  std::string mute = upload(customer_, "mute.mp4",
                            "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 "
                            "-c:v libx264 -pix_fmt yuv420p");
  std::string voiced = clip(customer_, "voiced.mp4", "testsrc2");
  Answer answer = api().post("/api/video-edit/compose",
                             {{"clips", {mute, voiced}}, {"size", "320x240"}}, customer_);
  ASSERT_EQ(answer.status, 200) << answer.raw;
  Streams s = probe(fetch(answer.body["data"]["videoUrl"], "joined.mp4"));
  EXPECT_EQ(s.audio_streams, 1);
  EXPECT_NEAR(s.duration, 2.0, 0.3);
}

// Each case is a request with one thing wrong, and the messages count clips from 1: in {own,
// foreign} the second is refused. The unchanged run count at the end proves that every refusal
// came before any tool was started.
TEST_F(VideoTest, RefusesWhatIsNotTheCallersOwnBeforeRunningFfmpeg) {
  std::string other = api().login(kDirectCustomerPhone, "user");
  std::string own = clip(customer_, "own.mp4", "testsrc");
  std::string foreign = clip(other, "foreign.mp4", "testsrc");
  std::string picture =
      upload(customer_, "picture.png", "-f lavfi -i color=c=red:size=64x64 -frames:v 1");
  std::string foreign_music = upload(other, "music.wav", "-f lavfi -i sine=duration=1");
  json too_many = json::array();
  // One more than the limit of 10. The clip itself is valid, so its number is what gets refused.
  for (int i = 0; i < 11; ++i) too_many.push_back(own);
  // Read after all uploads, so whatever tools they may have started are already in the base count.
  std::size_t runs_before = tool_runs();

  struct Case {
    const char* name;
    json body;
    const char* message;
  };
  const Case cases[] = {
      {"another_customers_clip", {{"clips", {own, foreign}}}, "第 2 个片段不是您上传的视频"},
      {"not_an_upload", {{"clips", {"https://example.com/a.mp4"}}}, "第 1 个片段不是您上传的视频"},
      {"unknown_upload",
       {{"clips", {own, "/uploads/3/0123456789abcdef0123456789abcdef.mp4"}}},
       "第 2 个片段不是您上传的视频"},
      {"picture", {{"clips", {picture}}}, "第 1 个片段不是视频文件"},
      {"empty_address", {{"clips", {own, ""}}}, "第 2 个片段的地址无效"},
      {"no_clips", {{"clips", json::array()}}, "请至少提供一个视频片段"},
      {"eleven_clips", {{"clips", too_many}}, "最多合成 10 个片段"},
      {"clips_missing", {{"size", "1080x1920"}}, "clips"},
      {"foreign_music", {{"clips", {own}}, {"bgmUrl", foreign_music}}, "背景音乐不是您上传的音频"},
      {"video_as_music", {{"clips", {own}}, {"bgmUrl", own}}, "背景音乐不是音频文件"},
      {"bad_size", {{"clips", {own}}, {"size", "big"}}, "输出尺寸无效"},
      {"odd_size", {{"clips", {own}}, {"size", "1081x1920"}}, "输出尺寸无效"},
      {"long_subtitles",
       {{"clips", {own}}, {"subtitleText", std::string(501 * 3, 'x')}},
       "字幕文字不能超过 500 个字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().post("/api/video-edit/compose", c.body, customer_), 400, c.message);
  }
  // The body is valid and no token is sent, so the missing login is the ground for the 401.
  expect_error(api().post("/api/video-edit/compose", {{"clips", {own}}}), 401);
  EXPECT_EQ(tool_runs(), runs_before);
}

// Each kind of work has its own limit; a stalled ffmpeg is killed, not left running.
TEST_F(VideoTest, StalledFfmpegIsKilledAtTheTimeLimitOfItsWork) {
  // Replaces the server SetUp started. The two limits differ, and each expected message names its
  // own number, so a mix-up of the settings would show.
  start_with(
      {{"LUMORA_COMPOSE_TIME_LIMIT_SECONDS", "2"}, {"LUMORA_VOICE_MERGE_TIME_LIMIT_SECONDS", "1"}});
  std::string own = clip(customer_, "own.mp4", "testsrc");
  std::string audio = upload(customer_, "voice.wav", "-f lavfi -i sine=duration=1");
  // Written after the uploads, so that only later ffmpeg runs stall. The ffprobe wrapper ignores
  // this file and keeps working.
  std::ofstream(tools_ / "hang") << "1";
  struct Case {
    const char* path;
    json body;
    const char* message;
  };
  const Case cases[] = {
      {"/api/video-edit/compose", {{"clips", {own}}}, "视频合成超时（超过 2 秒）"},
      {"/api/video-voice/synthesize",
       {{"videoUrl", own}, {"audioUrl", audio}},
       "配音合成超时（超过 1 秒）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Removes the id left by the previous case; otherwise the second round could check the process
    // of the first. In the first round there is nothing to remove, which is no error.
    std::filesystem::remove(tools_ / "hung");
    expect_error(api().post(c.path, c.body, customer_), 504, c.message);
    std::string pid_text = read_file(tools_ / "hung");
    ASSERT_FALSE(pid_text.empty()) << "ffmpeg did not stall";
    pid_t pid = std::stoi(pid_text);
    // Signal 0 delivers nothing and only asks whether the process exists. An ended child that was
    // not yet waited for still exists in this sense, so the server must have killed and reaped it
    // by the time it answers. The sleep of 300 seconds cannot have ended by itself.
    EXPECT_NE(kill(pid, 0), 0) << "ffmpeg " << pid << " still runs after the refusal";
  }
  // Only the two uploads are stored; nothing half-made became an upload.
  EXPECT_EQ(database().column("SELECT COUNT(*) FROM uploads"), std::vector<std::string>{"2"});
}

// Uploads are made first, with the working server, and the restart then points to a program that
// does not exist. Both kinds of work must answer 503. It uses start() because start_with would put
// the wrapper's path back.
TEST_F(VideoTest, MissingFfmpegIsReportedNotFaked) {
  std::string own = clip(customer_, "own.mp4", "testsrc");
  std::string audio = upload(customer_, "voice.wav", "-f lavfi -i sine=duration=1");
  start({{"LUMORA_FFMPEG", (media_.path() / "nowhere" / "ffmpeg").string()}});
  customer_ = api().login(kCustomerPhone, "user");
  expect_error(api().post("/api/video-edit/compose", {{"clips", {own}}}, customer_), 503,
               "服务器无法运行 FFmpeg");
  expect_error(api().post("/api/video-voice/synthesize", {{"videoUrl", own}, {"audioUrl", audio}},
                          customer_),
               503, "服务器无法运行 FFmpeg");
}

TEST_F(VideoTest, VoiceOverReplacesTheSoundAndKeepsThePicture) {
  // A silent two-second picture; the narrations are loud tones, one shorter, one longer.
  std::string video = upload(customer_, "silent.mp4",
                             "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 "
                             "-f lavfi -i anullsrc=r=44100:cl=mono -c:v libx264 "
                             "-pix_fmt yuv420p -c:a aac -shortest");
  Streams source = probe(fetch(video, "source.mp4"));

  // One narration is a second shorter than the picture, the other a second longer; both results
  // must last 2.0 seconds.
  for (double narration : {1.0, 3.0}) {
    SCOPED_TRACE(narration);
    // lavfi's sine has an amplitude of 1/8, about -18 dB. Times 8 it comes near 0 dB, which is
    // what lets the -10 dB check below pass.
    std::string audio = upload(
        customer_, "voice.wav",
        "-f lavfi -i sine=frequency=880:duration=" + std::to_string(narration) + " -af volume=8");
    // The video address carries a host and port in front of the upload path, the audio address is
    // the bare path. Both forms must lead to the customer's own file.
    Answer answer =
        api().post("/api/video-voice/synthesize",
                   {{"videoUrl", "http://127.0.0.1:1" + video}, {"audioUrl", audio}}, customer_);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    std::filesystem::path file = fetch(answer.body["data"]["videoUrl"], "voiced.mp4");
    Streams s = probe(file);
    EXPECT_EQ(s.video_streams, 1);
    EXPECT_EQ(s.width, source.width);
    EXPECT_EQ(s.video_codec, "h264");
    EXPECT_EQ(s.audio_streams, 1);
    EXPECT_EQ(s.audio_codec, "aac");
    // The picture keeps its length whether the narration is shorter or longer.
    EXPECT_NEAR(s.duration, 2.0, 0.25);
    EXPECT_GT(max_volume(file), -10.0);
  }
  // Shows that the source really was silent, so the loud sound measured above came from the
  // narration.
  EXPECT_LT(max_volume(media_.path() / "silent.mp4"), -80.0);
}

// The voice-over counterpart of the compose refusals: another customer's file, the wrong kind in
// either field, an outside address and a missing field. Here too the run count must not move.
TEST_F(VideoTest, VoiceOverRefusesForeignAndWrongKinds) {
  std::string other = api().login(kDirectCustomerPhone, "user");
  std::string video = clip(customer_, "own.mp4", "testsrc");
  std::string foreign = clip(other, "foreign.mp4", "testsrc");
  std::string audio = upload(customer_, "voice.wav", "-f lavfi -i sine=duration=1");
  std::size_t runs_before = tool_runs();
  struct Case {
    const char* name;
    json body;
    const char* message;
  };
  const Case cases[] = {
      {"foreign_video", {{"videoUrl", foreign}, {"audioUrl", audio}}, "视频不是您上传的文件"},
      {"audio_as_video", {{"videoUrl", audio}, {"audioUrl", audio}}, "videoUrl 不是视频文件"},
      {"video_as_audio", {{"videoUrl", video}, {"audioUrl", video}}, "audioUrl 不是音频文件"},
      {"outside_audio",
       {{"videoUrl", video}, {"audioUrl", "https://example.com/a.mp3"}},
       "配音不是您上传的音频"},
      {"audio_missing", {{"videoUrl", video}}, "audioUrl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_error(api().post("/api/video-voice/synthesize", c.body, customer_), 400, c.message);
  }
  EXPECT_EQ(tool_runs(), runs_before);
}

TEST_F(VideoTest, AiMarkRunsThroughTheSameFfmpegRunner) {
  std::string video = clip(customer_, "own.mp4", "testsrc");
  Answer answer = api().post("/api/video-edit/aigc-badge", {{"videoUrl", video}}, customer_);
  ASSERT_EQ(answer.status, 200) << answer.raw;
  Streams s = probe(fetch(answer.body["data"]["videoUrl"], "marked.mp4"));
  // 320 and 1.0 are the clip's own width and length, which the mark must leave as they were.
  EXPECT_EQ(s.width, 320);
  EXPECT_NEAR(s.duration, 1.0, 0.2);
  EXPECT_GT(tool_runs(), 0u);
}

// The mark's failures are the operator's to mend: the user reads a plain text, the font and
// program paths stay in the log.
TEST_F(VideoTest, AiMarkFailuresNameNoServerPath) {
  std::string video = clip(customer_, "own.mp4", "testsrc");
  const std::string font = (media_.path() / "no-such-font.ttc").string();
  const std::string ffmpeg = (media_.path() / "nowhere" / "ffmpeg").string();
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string hidden;
  };
  // `hidden` is the broken path of each case, the text that must not reach the user. The font case
  // names the working wrapper itself, because start() does not add it.
  const std::vector<Case> cases{
      {"font missing",
       {{"LUMORA_FFMPEG", (tools_ / "ffmpeg").string()}, {"LUMORA_BADGE_FONT", font}},
       font},
      {"ffmpeg missing", {{"LUMORA_FFMPEG", ffmpeg}}, ffmpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clip was uploaded before these restarts and is used again after each; only the login has
    // to be renewed.
    start(c.env);
    customer_ = api().login(kCustomerPhone, "user");
    Answer answer = api().post("/api/video-edit/aigc-badge", {{"videoUrl", video}}, customer_);
    expect_error(answer, 422, "视频角标处理失败");
    EXPECT_EQ(answer.raw.find(c.hidden), std::string::npos) << answer.raw;
    EXPECT_EQ(answer.raw.find(data_dir().string()), std::string::npos) << answer.raw;
  }
}

// ---------------------------------------------------------------- jobs

// Processes whose parent is `parent` and whose name is `name`, read from /proc.
std::vector<pid_t> children_named(pid_t parent, const std::string& name) {
  std::vector<pid_t> found;
  // /proc also lists entries that are no processes, and a process may end during the walk. Their
  // "stat" reads as empty and is skipped below.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string stat = read_file(entry.path() / "stat");
    // The name stands in parentheses and may itself hold spaces or a ")", so the last one closes
    // it. In "42 (ffmpeg) S 17" these are positions 3 and 10: the name is the 6 characters from 4,
    // and the rest from 12 gives state S and parent 17.
    auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    // State Z is a process that has ended but was not yet waited for, so it does not count as
    // running. The wrapper's `exec` is why the server's direct child bears the name ffmpeg and not
    // that of a shell.
    if (ppid == parent && stat.substr(open + 1, close - open - 1) == name && state != "Z") {
      found.push_back(std::stoi(entry.path().filename().string()));
    }
  }
  return found;
}

// Files being made in the server's scratch folder.
std::size_t scratch_videos(const std::filesystem::path& data_dir) {
  std::size_t count = 0;
  // With an error code a missing folder gives an empty walk, and so a count of 0, instead of an
  // exception.
  std::error_code ec;
  // Scratch files live in uploads/tmp; the data folder itself may lie under /tmp.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(data_dir / "uploads" / "tmp", ec)) {
    if (entry.path().extension() == ".mp4") ++count;
  }
  return count;
}

// Adds the job calls to the video tests: a start request answers with a job id, and the state is
// then read from that id until it is no longer "running".
class VideoJobTest : public VideoTest {
 protected:
  json job(const std::string& id, const std::string& token) {
    Answer a = api().get("/api/video-jobs/" + id, token);
    EXPECT_EQ(a.status, 200) << a.raw;
    return a.body["data"];
  }
  // Polls until the job has left "running"; each answer is awaited, none is timed.
  json until_finished(const std::string& id) {
    // There is no time limit here: the loop ends when the status is anything but "running", which
    // includes a missing status. It asks with customer_, so the job must belong to that customer.
    json state;
    do {
      state = job(id, customer_);
    } while (state.value("status", "") == "running");
    return state;
  }
  std::string uploads_of_customer() {
    // COUNT gives exactly one row, so [0] is there even for no uploads. The number stays text,
    // which is enough to compare before and after.
    return database().column(
        "SELECT COUNT(*) FROM uploads WHERE user_id = (SELECT id FROM users "
        "WHERE phone = '" +
        std::string(kCustomerPhone) + "')")[0];
  }
};

// Follows one job from start to cancel: hidden from another customer, progress rising, then
// stopped with no process, scratch video or upload left behind.
TEST_F(VideoJobTest, ProgressRisesAndStoppingLeavesNothing) {
  // Two ten-second clips made large: long enough to be stopped while it works.
  std::string a = clip(customer_, "a.mp4", "testsrc", 10);
  std::string b = clip(customer_, "b.mp4", "testsrc2", 10);
  std::string other = api().login(kDirectCustomerPhone, "user");
  // Taken after the two clips were uploaded and before the job starts, so an equal count at the
  // end means the job stored nothing.
  const std::string uploads_before = uploads_of_customer();

  Answer started = api().post("/api/video-edit/compose/jobs",
                              {{"clips", {a, b}}, {"size", "1080x1920"}}, customer_);
  ASSERT_EQ(started.status, 200) << started.raw;
  const std::string id = started.body["data"].value("jobId", "");
  ASSERT_EQ(id.size(), 32u) << started.raw;
  EXPECT_NEAR(started.body["data"].value("totalSeconds", 0.0), 20.0, 0.3);

  // Another customer neither sees nor stops it.
  expect_error(api().get("/api/video-jobs/" + id, other), 404, "任务不存在");
  expect_error(api().post("/api/video-jobs/" + id + "/cancel", json::object(), other), 404,
               "任务不存在");

  // Wait for three rising readings, the last one short of the end.
  std::vector<double> seen;
  // Zero and repeated readings are passed over, so 0, 1.2, 1.2, 3 adds two entries. The status
  // check inside keeps this from looping forever if the job ends before three readings are in.
  while (seen.size() < 3) {
    json state = job(id, customer_);
    ASSERT_EQ(state["status"], "running") << state.dump();
    double processed = state.value("processedSeconds", 0.0);
    if (processed > 0 && (seen.empty() || processed > seen.back())) seen.push_back(processed);
  }
  json running = job(id, customer_);
  EXPECT_NEAR(running.value("totalSeconds", 0.0), 20.0, 0.3);
  EXPECT_LT(running.value("processedSeconds", 0.0), 20.0);
  // One running ffmpeg must be found here, or finding none after the cancel would prove nothing.
  ASSERT_EQ(children_named(server().pid(), "ffmpeg").size(), 1u);

  Answer cancel = api().post("/api/video-jobs/" + id + "/cancel", json::object(), customer_);
  ASSERT_EQ(cancel.status, 200) << cancel.raw;
  // The checks below wait for the job's state, not for the answer to the cancel. Once the state is
  // "cancelled", the process and its scratch files must already be gone, since nothing waits after
  // this.
  json ended = until_finished(id);
  EXPECT_EQ(ended["status"], "cancelled");
  EXPECT_EQ(ended["message"], "已取消合成");
  EXPECT_TRUE(children_named(server().pid(), "ffmpeg").empty());
  EXPECT_EQ(scratch_videos(data_dir()), 0u);
  EXPECT_EQ(uploads_of_customer(), uploads_before);
  // A finished job cannot be stopped again.
  expect_error(api().post("/api/video-jobs/" + id + "/cancel", json::object(), customer_), 409,
               "任务已结束");
}

// Compose and voice-over jobs go through the same steps: start, poll, then a result with an upload
// address. The last part makes ffmpeg fail and looks at the message and log of the failed job.
TEST_F(VideoJobTest, FinishedJobsAnswerWithTheirUploadOrFfmpegsLines) {
  std::string a = clip(customer_, "a.mp4", "testsrc");
  std::string voice = upload(customer_, "voice.wav", "-f lavfi -i sine=frequency=300:duration=1");

  struct Case {
    const char* name;
    const char* path;
    json body;
    const char* status;
  };
  const Case cases[] = {
      {"compose", "/api/video-edit/compose/jobs", {{"clips", {a}}, {"size", "320x240"}}, "done"},
      {"voice", "/api/video-voice/synthesize/jobs", {{"videoUrl", a}, {"audioUrl", voice}}, "done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Answer started = api().post(c.path, c.body, customer_);
    ASSERT_EQ(started.status, 200) << started.raw;
    json ended = until_finished(started.body["data"]["jobId"]);
    ASSERT_EQ(ended["status"], c.status) << ended.dump();
    std::string url = ended["result"].value("videoUrl", "");
    ASSERT_EQ(url.rfind("/uploads/", 0), 0u) << ended.dump();
    EXPECT_NEAR(probe(fetch(url, std::string(c.name) + ".mp4")).duration, 1.0, 0.3);
  }

  // ffmpeg refusing its input (the wrapper names a format it lacks) ends the job with its lines.
  write_tool("ffmpeg", "exec ffmpeg -f nosuchformat \"$@\"\n");
  // The server keeps the same program path, so it picks up the rewritten wrapper without a
  // restart. The start is still answered with 200; the failure shows only in the job's state.
  Answer started =
      api().post("/api/video-edit/compose/jobs", {{"clips", {a}}, {"size", "320x240"}}, customer_);
  ASSERT_EQ(started.status, 200) << started.raw;
  json failed = until_finished(started.body["data"]["jobId"]);
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_NE(failed["message"].get<std::string>().find("视频合成失败"), std::string::npos)
      << failed.dump();
  // ffmpeg names the unknown format in its error, so this word shows that the log holds its own
  // lines. The data folder's path must not appear among them.
  EXPECT_NE(failed["log"].get<std::string>().find("nosuchformat"), std::string::npos)
      << failed.dump();
  EXPECT_EQ(failed["log"].get<std::string>().find(data_dir().string()), std::string::npos)
      << failed.dump();
  EXPECT_EQ(scratch_videos(data_dir()), 0u);
}

}  // namespace
}  // namespace lumora::test
