// Decoding, effective settings and the checks made before FFmpeg is involved.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support.hpp"
#include "video_edit/color_filter.hpp"
#include "video_edit/compose_request.hpp"

namespace {

using lumora::Json;
using namespace lumora::video_edit;
using video_edit_test::invoke;
using video_edit_test::TempDir;
using video_edit_test::write_file;

// Only the two members that decoding insists on; every other one is optional.
Json minimal() { return Json{{"inputFiles", Json::array({"/a.mp4"})}, {"outputPath", "/o.mp4"}}; }

// Covers the object form, the positional array form and the smallest payload.
TEST(ComposePayloadDecoding, AcceptsTheDocumentedForms) {
  // The width is the largest uint32_t, 2^32 - 1. An explicit null must decode like an absent
  // member, and the unknown member extra must be ignored.
  Json full = Json::parse(R"({
    "inputFiles": ["/a.mp4", "/b.mp4"], "targetDuration": 12.5, "width": 4294967295,
    "height": 0, "fps": 45, "colorFilter": "hue=s=0", "bgmPath": null,
    "subtitlePath": "/s.srt", "outputPath": "/o.mp4", "transition": "fade", "extra": [1, 2]
  })");
  auto p = decode_compose_payload(full);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->input_files, (std::vector<std::string>{"/a.mp4", "/b.mp4"}));
  EXPECT_EQ(p->target_duration, 12.5);
  EXPECT_EQ(p->width, 4294967295u);
  // Zero survives decoding as a given value; replacing it with a default is left to
  // effective_settings.
  EXPECT_EQ(p->height, 0u);
  EXPECT_EQ(p->fps, 45u);
  EXPECT_EQ(p->color_filter, "hue=s=0");
  EXPECT_FALSE(p->bgm_path);
  EXPECT_EQ(p->subtitle_path, "/s.srt");
  EXPECT_EQ(p->output_path, "/o.mp4");
  EXPECT_EQ(p->transition, "fade");

  // The array form needs all ten positions, with null for what is not given: width is third and
  // the output path ninth. The duration is written as the integer 3 and still accepted, although
  // the field holds a double.
  auto array_form = decode_compose_payload(
      Json::parse(R"([["/a.mp4"], 3, 640, 360, null, null, null, null, "/o.mp4", null])"));
  ASSERT_TRUE(array_form) << array_form.error();
  EXPECT_EQ(array_form->target_duration, 3.0);
  EXPECT_EQ(array_form->width, 640u);
  EXPECT_EQ(array_form->output_path, "/o.mp4");

  auto bare = decode_compose_payload(minimal());
  ASSERT_TRUE(bare);
  // Absent members stay empty optionals here, so later code can tell them from a given zero.
  EXPECT_FALSE(bare->target_duration || bare->width || bare->fps || bare->transition);
}

// Each refusal must name the offending member, so a caller can find the mistake from the message
// alone.
TEST(ComposePayloadDecoding, RefusesWhatDoesNotFit) {
  struct Case {
    const char* json;
    const char* names;  // the member the reason must name
  };
  // Whole numbers must be written as such: 30.0 and 1e2 are refused although their values are
  // integral. 4294967296 is 2^32, one more than uint32_t holds. The empty object is missing both
  // required members and must name inputFiles. The nine-element array must be told that 10 are
  // expected.
  const Case cases[] = {
      {R"({"outputPath": "/o.mp4"})", "inputFiles"},
      {R"({})", "inputFiles"},
      {R"({"inputFiles": []})", "outputPath"},
      {R"({"inputFiles": "/a.mp4", "outputPath": "/o.mp4"})", "inputFiles"},
      {R"({"inputFiles": ["/a.mp4", 3], "outputPath": "/o.mp4"})", "inputFiles"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "width": 30.0})", "width"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "height": -1})", "height"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "fps": 1e2})", "fps"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "fps": 4294967296})", "fps"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "fps": "30"})", "fps"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "targetDuration": "10"})", "targetDuration"},
      {R"({"inputFiles": [], "outputPath": "/o.mp4", "transition": 5})", "transition"},
      {R"({"inputFiles": [], "outputPath": 7})", "outputPath"},
      {R"([["/a.mp4"], null, null, null, null, null, null, null, "/o.mp4"])", "10"},
      {R"("just text")", "string"},
  };
  for (const auto& c : cases) {
    auto p = decode_compose_payload(Json::parse(c.json));
    ASSERT_FALSE(p) << c.json;
    EXPECT_NE(p.error().find(c.names), std::string::npos) << c.json << " -> " << p.error();
  }
}

// Goes through the registry to check the text the bridge wraps around decoding errors.
TEST(ComposePayloadDecoding, TheBridgeNamesPayloadAndTheCommand) {
  auto missing = invoke("video_edit_compose", Json::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), lumora::missing_argument_error("video_edit_compose", "payload"));

  // This payload also lacks outputPath, yet the reason must name fps: a value of the wrong form is
  // reported ahead of a missing member.
  auto bad =
      invoke("video_edit_compose", Json{{"payload", {{"inputFiles", {"/a.mp4"}}, {"fps", 30.0}}}});
  ASSERT_FALSE(bad);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(bad.error().rfind("命令 video_edit_compose 的参数 payload 无效: ", 0), 0u)
      << bad.error();
  EXPECT_NE(bad.error().find("fps"), std::string::npos);

  auto wrong_case = invoke("Video_Edit_Probe", Json::object());
  ASSERT_FALSE(wrong_case);
}

// Checks the defaults and limits applied to values that decoded without error.
TEST(EffectiveSettings, FrameRateIsClampedAndSizeNeedsBothSides) {
  // The range is 15 to 60 and the default 30. The default is for an absent rate only: a given 0 is
  // clamped to 15, and 61 to 60.
  const std::pair<std::optional<uint32_t>, uint32_t> rates[] = {
      {std::nullopt, 30}, {0, 15}, {10, 15}, {15, 15}, {45, 45}, {60, 60}, {61, 60}, {120, 60}};
  for (auto [given, want] : rates) {
    ComposePayload p;
    p.fps = given;
    EXPECT_EQ(effective_settings(p).fps, want) << (given ? *given : 0);
  }
  struct Size {
    std::optional<uint32_t> w, h;
    uint32_t want_w, want_h;
  };
  // Size is all or nothing: a side that is missing or zero discards the other as well, so 1280
  // with no height gives 1080x1920, not 1280x1920. Odd sizes such as 641x361 pass through
  // unrounded.
  const Size sizes[] = {
      {1280, 720, 1280, 720}, {1280, std::nullopt, 1080, 1920},         {1280, 0, 1080, 1920},
      {0, 720, 1080, 1920},   {std::nullopt, std::nullopt, 1080, 1920}, {641, 361, 641, 361}};
  for (const auto& s : sizes) {
    ComposePayload p;
    p.width = s.w;
    p.height = s.h;
    auto e = effective_settings(p);
    EXPECT_EQ(e.width, s.want_w);
    EXPECT_EQ(e.height, s.want_h);
  }
}

// Optional extras that cannot be used are dropped quietly instead of failing the request.
TEST(EffectiveSettings, BlankFilterAndMissingFilesAreDropped) {
  TempDir dir;
  write_file(dir / "m.mp3", "x");
  write_file(dir / "s.srt", "x");
  std::filesystem::create_directory(dir / "folder");

  // Blank includes Unicode spaces: U+3000 and U+00A0 alone count as no filter. Text with any other
  // character is kept untrimmed.
  const std::pair<std::optional<std::string>, std::optional<std::string>> filters[] = {
      {std::nullopt, std::nullopt},   {"", std::nullopt},         {" \t\n", std::nullopt},
      {"\u3000\u00A0", std::nullopt}, {" hue=s=0 ", " hue=s=0 "},  // kept with its spaces
  };
  for (const auto& [given, want] : filters) {
    ComposePayload p;
    p.color_filter = given;
    EXPECT_EQ(effective_settings(p).color_filter, want);
  }

  // One payload is reused: it first points at existing files, then the loop below swaps in
  // unusable paths.
  ComposePayload p;
  p.bgm_path = dir / "m.mp3";
  p.subtitle_path = dir / "s.srt";
  auto used = effective_settings(p);
  EXPECT_EQ(used.bgm_path, dir / "m.mp3");
  EXPECT_EQ(used.subtitle_path, dir / "s.srt");
  // A directory exists but is not a file, so it must be dropped just like a missing path.
  for (const std::string& absent : {dir / "missing.mp3", dir / "folder"}) {
    p.bgm_path = absent;
    p.subtitle_path = absent;
    auto e = effective_settings(p);
    EXPECT_FALSE(e.bgm_path) << absent;
    EXPECT_FALSE(e.subtitle_path) << absent;
  }
}

// An empty string and nullopt mean different things: a.mp4 has a parent that is empty, while the
// root and the empty path have none. A trailing slash does not count as a component, so out/sub/
// gives out. Repeated slashes inside the remaining part are kept, but those before the removed
// component go.
TEST(OutputDirectory, LastComponentRemoved) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/tmp/out/a.mp4", "/tmp/out"},
      {"/a.mp4", "/"},
      {"a.mp4", ""},
      {"out/a.mp4", "out"},
      {"out/sub/", "out"},
      {"/tmp//out//a.mp4", "/tmp//out"},
      {"", std::nullopt},
      {"/", std::nullopt},
      {"//", std::nullopt},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(output_directory(in), want) << in;
}

// Runs the whole command with requests that must be turned down, fixing both the order of the
// checks and the kind of answer. Most problems come back as a normal result with success false; an
// output path without a parent is an error instead.
TEST(ComposeValidation, FailureResultsAndErrorsInOrder) {
  TempDir dir;
  // Arbitrary text is enough, because these checks ask only whether the file exists and every
  // request here ends before its content matters.
  write_file(dir / "a.mp4", "not really a video");
  write_file(dir / "file", "x");

  auto run = [](Json payload) { return invoke("video_edit_compose", Json{{"payload", payload}}); };
  // The complete result is compared, so a refusal must also carry null for path and duration and
  // an empty log.
  auto failure = [](const std::string& message) {
    return Json{{"success", false},
                {"outputPath", nullptr},
                {"duration", nullptr},
                {"message", message},
                {"log", ""}};
  };
  const std::string out = dir / "o.mp4";

  // Both members are wrong here; the answer must be about the empty list, which is checked before
  // the output path.
  EXPECT_EQ(run({{"inputFiles", Json::array()}, {"outputPath", "/"}}),
            failure("未提供任何视频素材"));
  // Two files are missing and the first in input order is named. In the expected text / binds
  // tighter than +, so the path is built before the prefix is added.
  EXPECT_EQ(
      run({{"inputFiles", {dir / "a.mp4", dir / "x 1.mp4", dir / "x 2.mp4"}}, {"outputPath", out}}),
      failure("素材文件不存在: " + dir / "x 1.mp4"));
  // A directory given as a clip is reported as missing.
  EXPECT_EQ(run({{"inputFiles", {dir.path().string()}}, {"outputPath", out}}),
            failure("素材文件不存在: " + dir.path().string()));

  // The clip exists this time, so the check of the output path is reached.
  auto root = run({{"inputFiles", {dir / "a.mp4"}}, {"outputPath", "/"}});
  ASSERT_FALSE(root);
  EXPECT_EQ(root.error(), "输出路径无效");

  // A bare name has an empty parent, which is not taken as the working directory; hence nothing
  // follows the colon.
  EXPECT_EQ(run({{"inputFiles", {dir / "a.mp4"}}, {"outputPath", "bare.mp4"}}),
            failure("输出目录不存在: "));
  EXPECT_EQ(run({{"inputFiles", {dir / "a.mp4"}}, {"outputPath", dir / "no/o.mp4"}}),
            failure("输出目录不存在: " + dir / "no"));
  // The parent exists but is a regular file, which must count as a missing directory.
  EXPECT_EQ(run({{"inputFiles", {dir / "a.mp4"}}, {"outputPath", dir / "file/o.mp4"}}),
            failure("输出目录不存在: " + dir / "file"));
  // Clip and output directory are both in order, so only the filter can cause this refusal.
  EXPECT_EQ(run({{"inputFiles", {dir / "a.mp4"}},
                 {"outputPath", out},
                 {"colorFilter", "movie=/etc/passwd"}}),
            failure("不支持的调色滤镜: movie=/etc/passwd"));
  // None of the refused requests may leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(out));
}

// An expression passes only when every filter, option and value in it is acceptable, so one bad
// part refuses the whole. Commas chain filters: two good ones pass, while a trailing comma leaves
// an empty filter and fails. Surrounding spaces are tolerated, matching effective_settings, which
// keeps them. For curves, the preset must be a plain name, so ../x is refused.
TEST(ColorFilter, OnlyTheOfferedColourFiltersWithPlainNumbers) {
  const std::pair<const char*, bool> cases[] = {
      {"hue=s=0", true},
      {" eq=saturation=1.3 ", true},
      {"eq=contrast=1.1:brightness=-0.05:saturation=1.2", true},
      {"colorbalance=rs=0.1:bs=-0.1,vibrance=intensity=0.3", true},
      {"colorchannelmixer=rr=0.393:rg=0.769:rb=0.189", true},
      {"colortemperature=temperature=5500", true},
      {"curves=preset=vintage", true},
      // Filters that read or write files, or any filter not offered.
      {"movie=/etc/passwd", false},
      {"lut3d=file=/tmp/x.cube", false},
      {"curves=psfile=/tmp/x.acv", false},
      {"drawtext=textfile=/etc/shadow", false},
      {"format=gray", false},
      // Graph syntax of its own: links, labels, more chains, option escapes.
      {"hue=s=0[x];[x]split", false},
      {"hue=s=0;movie=a.mp4", false},
      {"hue=s='0'", false},
      {"eq=saturation=1.3\\:contrast=2", false},
      // Expressions FFmpeg would evaluate, unknown options, malformed text.
      {"hue=h=t*10", false},
      {"eq=saturation=1e3", false},
      {"eq=reading=1", false},
      {"eq", false},
      {"eq=", false},
      {"hue=s=0,", false},
      {"hue=s=.", false},
      {"curves=preset=../x", false},
  };
  for (const auto& [expression, offered] : cases) {
    EXPECT_EQ(is_offered_color_filter(expression), offered) << expression;
  }
}

}  // namespace
