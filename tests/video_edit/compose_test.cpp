// Compositions with Debian's real ffmpeg and ffprobe on small clips made here
// with lavfi.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support.hpp"
#include "video_edit/compose_job.hpp"

namespace {

namespace fs = std::filesystem;
using lumora::Json;
using namespace lumora::video_edit;
using namespace video_edit_test;

// Runs compositions end to end: clips are generated once per suite, a JSON payload goes through
// the video_edit_compose command, and the written file is measured again with ffprobe. Failures
// show up on two levels: the call itself returns an error when ffmpeg cannot be found, whereas an
// encode that ran and failed returns a normal result with success set to false. Fixture members
// set the working directory, HOME and PATH for each test, and the choice of ffmpeg depends on
// them.
const std::string kFfmpeg = "/usr/bin/ffmpeg";
const std::string kFfprobe = "/usr/bin/ffprobe";

// The media folder is shared by the whole suite, so tests may only read it; out, the working
// directory and the environment are set up anew for each test.
class Compose : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    media = std::make_unique<TempDir>();
    auto make = [](std::vector<std::string> args) {
      std::vector<std::string> full{"-y", "-hide_banner", "-loglevel", "error"};
      full.insert(full.end(), args.begin(), args.end());
      run_tool(kFfmpeg, full);
    };
    // Different sizes and rates, so the normalisation has work to do.
    make({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
          "sine=frequency=440:duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
          "-shortest", *media / "a.mp4"});
    make({"-f", "lavfi", "-i", "testsrc2=size=200x300:rate=30:duration=1.5", "-f", "lavfi", "-i",
          "sine=frequency=660:duration=1.5", "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
          "aac", "-shortest", *media / "b.mp4"});
    make({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "libx264",
          "-preset", "ultrafast", *media / "silent.mp4"});
    // At 0.7 s the music is shorter than the compositions that use it, so it has to loop.
    make({"-f", "lavfi", "-i", "sine=frequency=220:duration=0.7", *media / "music.wav"});
    // The quote and the space in the name put the escaping of the subtitle path to work in a real
    // filter graph.
    write_file(*media / "it's subs.srt", "1\n00:00:00,000 --> 00:00:02,000\n字幕 subtitle\n");
  }
  static void TearDownTestSuite() { media.reset(); }

  void SetUp() override {
    for (const char* fixed : {"/usr/local/bin/ffmpeg", "/opt/ffmpeg/bin/ffmpeg"}) {
      if (fs::exists(fixed)) GTEST_SKIP() << fixed << " would be used instead of Debian's";
    }
  }

  static std::string clip(const char* name) { return *media / name; }

  // What ffprobe says about the file: "duration", then one "w,h,rate" per video stream.
  static std::string measured_duration(const std::string& file) {
    return run_tool(kFfprobe, {"-v", "error", "-show_entries", "format=duration", "-of",
                               "default=noprint_wrappers=1:nokey=1", file});
  }
  static std::string video_format(const std::string& file) {
    return run_tool(kFfprobe, {"-v", "error", "-select_streams", "v", "-show_entries",
                               "stream=width,height,r_frame_rate", "-of", "csv=p=0", file});
  }

  static inline std::unique_ptr<TempDir> media;
  // Declared before the guards below because they take its path. Members are destroyed in reverse,
  // so the guards end before this folder does.
  TempDir out;
  ScopedCwd cwd{out.path()};  // nothing named ffmpeg here
  ScopedEnv home{"HOME", out.path().string()};
  ScopedEnv path{"PATH", "/usr/bin:/bin"};
};

TEST_F(Compose, TwoClipsWithColourMusicAndSubtitles) {
  const std::string target = out / "合成 结果.mp4";
  // Leftover text would make the probes below fail, so passing shows that the old file was really
  // replaced.
  write_file(target, "an older file that is replaced");
  // The length checked below is the plain sum of both clips, so the transition entry must not make
  // them overlap.
  Json payload{{"inputFiles", {clip("a.mp4"), clip("b.mp4")}},
               {"width", 640},
               {"height", 360},
               {"fps", 25},
               {"colorFilter", "hue=s=0"},
               {"bgmPath", clip("music.wav")},
               {"subtitlePath", clip("it's subs.srt")},
               {"outputPath", target},
               {"transition", "fade"}};
  auto outputs = std::make_shared<lumora::local_media::ComposedOutputs>();
  auto result = invoke("video_edit_compose", Json{{"payload", payload}}, outputs);
  // The outer result says whether the command could run at all, success whether ffmpeg finished
  // well. Check them in this order, since at() needs a value to read from.
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->at("success"), true) << result->dump();
  EXPECT_EQ(result->at("outputPath"), target);
  EXPECT_EQ(result->at("message"), "合成完成");
  EXPECT_EQ(result->at("log"), "");
  ASSERT_TRUE(result->at("duration").is_number());
  EXPECT_EQ(result->at("duration").get<double>(), std::stod(measured_duration(target)));
  // Both clips in full: 1 s + 1.5 s.
  EXPECT_NEAR(result->at("duration").get<double>(), 2.5, 0.1);
  EXPECT_EQ(video_format(target), "640,360,25/1\n");
  // The window may now show this file, and only this one.
  EXPECT_TRUE(outputs->contains(target));
  EXPECT_FALSE(outputs->contains(clip("a.mp4")));
}

TEST_F(Compose, TargetDurationIsSharedByTheClips) {
  const std::string target = out / "short.mp4";
  // Each clip is cut to 1 / 2 = 0.5 s, and the 0.7 s music is looped to fill the whole second.
  Json payload{{"inputFiles", {clip("a.mp4"), clip("b.mp4")}},
               {"width", 320},
               {"height", 180},
               {"fps", 15},
               {"targetDuration", 1},
               {"bgmPath", clip("music.wav")},
               {"outputPath", target}};
  auto result = invoke("video_edit_compose", Json{{"payload", payload}});
  ASSERT_TRUE(result) << result.error();
  ASSERT_EQ(result->at("success"), true) << result->dump();
  EXPECT_NEAR(result->at("duration").get<double>(), 1.0, 0.1);
  EXPECT_EQ(video_format(target), "320,180,15/1\n");
}

TEST_F(Compose, ClipWithoutSoundIsAnFfmpegFailure) {
  const std::string target = out / "x.mp4";
  // The clip without sound is input 1, so the audio graph asks for 1:a:0, a stream ffmpeg cannot
  // find; the log check below looks for that label.
  Json payload{{"inputFiles", {clip("a.mp4"), clip("silent.mp4")}},
               {"width", 320},
               {"height", 180},
               {"outputPath", target}};
  auto outputs = std::make_shared<lumora::local_media::ComposedOutputs>();
  auto result = invoke("video_edit_compose", Json{{"payload", payload}}, outputs);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->at("success"), false);
  EXPECT_FALSE(outputs->contains(target));
  EXPECT_EQ(result->at("outputPath"), nullptr);
  EXPECT_EQ(result->at("duration"), nullptr);
  const std::string message = result->at("message");
  EXPECT_TRUE(message.starts_with("FFmpeg 合成失败（exit ") && message.ends_with("）")) << message;
  // The pattern above would also accept exit 0, which would mean a success reported as a failure.
  EXPECT_NE(message, "FFmpeg 合成失败（exit 0）");
  EXPECT_NE(result->at("log").get<std::string>().find("1:a:0"), std::string::npos)
      << result->dump();
}

TEST_F(Compose, MissingFfprobeLeavesTheDurationOpen) {
  // ffmpeg found on the search path in a folder that holds no ffprobe.
  fs::create_directories(out.path() / "bin");
  // The probe is looked for beside the ffmpeg path as found. Resolving this link first would lead
  // to /usr/bin and its ffprobe, and the duration would no longer be null.
  fs::create_symlink(kFfmpeg, out.path() / "bin/ffmpeg");
  ScopedEnv only_ffmpeg("PATH", out / "bin");
  const std::string target = out / "y.mp4";
  Json payload{
      {"inputFiles", {clip("a.mp4")}}, {"width", 160}, {"height", 90}, {"outputPath", target}};
  auto result = invoke("video_edit_compose", Json{{"payload", payload}});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(*result, (Json{{"success", true},
                           {"outputPath", target},
                           {"duration", nullptr},
                           {"message", "合成完成"},
                           {"log", ""}}));
  EXPECT_TRUE(fs::is_regular_file(target));
}

TEST_F(Compose, FfmpegInTheWorkingDirectoryIsNeverRun) {
  // A folder the app was started from holds an "ffmpeg"; the search path leads nowhere.
  fs::create_symlink(kFfmpeg, out.path() / "ffmpeg");
  fs::create_directories(out.path() / "empty");
  // Both the dot and the empty entry after the last colon mean the working directory in a PATH
  // search, and the fixture has set that to the folder with the link. Both have to be skipped for
  // the lookup to fail.
  ScopedEnv nowhere("PATH", out / "empty:.:");
  const std::string target = out / "rel.mp4";
  Json payload{{"inputFiles", {clip("b.mp4")}}, {"outputPath", target}};
  auto result = invoke("video_edit_compose", Json{{"payload", payload}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "未找到 ffmpeg 可执行文件");
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(Compose, FfmpegThatCannotStart) {
  // Goes past the search for ffmpeg, so the failure comes from starting the process; os error 2 is
  // ENOENT.
  auto job =
      run_compose_job_blocking(prepare_ffmpeg_process("/nonexistent/bin/ffmpeg", {"-version"}),
                               "/nonexistent/bin/ffmpeg", out / "z.mp4");
  ASSERT_FALSE(job);
  EXPECT_EQ(job.error().message,
            "启动 FFmpeg 失败（/nonexistent/bin/ffmpeg）: No such file or directory (os error 2)");
}

TEST_F(Compose, ProbeDurationReadsOnlyNumbers) {
  EXPECT_FALSE(probe_duration(kFfmpeg, out / "missing.mp4"));          // ffprobe fails
  EXPECT_FALSE(probe_duration("/nonexistent/ffmpeg", clip("a.mp4")));  // no ffprobe there
  // A subtitle file has streams but no known length: ffprobe prints "N/A".
  EXPECT_FALSE(probe_duration(kFfmpeg, clip("it's subs.srt")));
  auto d = probe_duration(kFfmpeg, clip("b.mp4"));
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, std::stod(measured_duration(clip("b.mp4"))));
}

TEST(FfprobePath, OnlyTheFileNameChanges) {
  // Every occurrence in the last path component is replaced, as in ffmpeg-ffmpeg, while a folder
  // named ffmpeg stays. Matching is case-sensitive, so FFmpeg comes back unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/ffmpeg", "/usr/bin/ffprobe"},
      {"ffmpeg", "ffprobe"},
      {"/opt/ffmpeg/bin/ffmpeg", "/opt/ffmpeg/bin/ffprobe"},
      {"/x/ffmpeg-ffmpeg", "/x/ffprobe-ffprobe"},
      {"/x/FFmpeg", "/x/FFmpeg"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(ffprobe_path_for(in), want) << in;
}

}  // namespace
