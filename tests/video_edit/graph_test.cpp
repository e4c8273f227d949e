// The FFmpeg invocation of a composition, checked as whole texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support.hpp"
#include "video_edit/filter_graph.hpp"

namespace {

using namespace lumora::video_edit;
using Args = std::vector<std::string>;

// Compares the argument list and the two filter graphs of a composition as text, without running
// ffmpeg. build_compose_graph yields a video graph, an audio graph and the label each one ends in;
// build_compose_args puts the inputs before them, maps the final labels and finishes with fixed
// encoder options and the output path. Spelling and order matter, so a changed filter string has
// to change in the expected texts as well.
const std::string kTail[] = {"-c:v",      "libx264",   "-preset",   "medium", "-crf",
                             "20",        "-c:a",      "aac",       "-b:a",   "192k",
                             "-shortest", "-movflags", "+faststart"};

// The output goes last because ffmpeg applies options to the file that follows them. head is taken
// by value, so the caller's list stays untouched.
Args with_tail(Args head, const std::string& output) {
  head.insert(head.end(), std::begin(kTail), std::end(kTail));
  head.push_back(output);
  return head;
}

const std::string kStyle =
    ":force_style='FontSize=18,PrimaryColour=&H00FFFFFF,OutlineColour=&H00000000,Outline=1,"
    "Alignment=2,MarginV=40'[vsub]";

TEST(ComposeArgs, OneClipWithDefaults) {
  ComposeSettings s;  // 1080 × 1920 at 30, nothing optional
  Args args = build_compose_args({"/clips/a.mp4"}, s, "/out/result.mp4");
  // apad makes the sound endless and -shortest in the tail ends the file with the picture. One
  // without the other would either never finish or cut the video when the sound is shorter.
  Args want = with_tail(
      {"-y", "-hide_banner", "-loglevel", "error", "-i", "/clips/a.mp4", "-filter_complex",
       ("[0:v:0]trim=start=0,setpts=PTS-STARTPTS,scale=1080:1920:force_original_aspect_ratio="
        "decrease,pad=1080:1920:(ow-iw)/2:(oh-ih)/2,fps=30,setsar=1[v0];"
        "[v0]concat=n=1:v=1:a=0[vcat]"),
       "-filter_complex",
       ("[0:a:0]atrim=start=0,asetpts=PTS-STARTPTS,aresample=44100[a0];"
        "[a0]concat=n=1:v=0:a=1,apad[aout]"),
       "-map", "[vcat]", "-map", "[aout]"},
      "/out/result.mp4");
  EXPECT_EQ(args, want);
}

TEST(ComposeArgs, TwoClipsWithColourMusicAndSubtitles) {
  ComposeSettings s;
  s.width = 1280;
  s.height = 720;
  s.fps = 25;
  // The outer spaces must survive: the filter text is inserted as given.
  s.color_filter = " eq=saturation=1.3 ";
  s.bgm_path = "/music/b g:m.mp3";
  s.subtitle_path = R"(C:\subs\a.srt)";
  // Shared by two clips, 10 / 2 = 5 s each, while the music is trimmed to the full 10.
  s.target_duration = 10;
  Args args = build_compose_args({"/c/0.mp4", "/c/1.mp4"}, s, "/out/x.mp4");
  // Scaling keeps the aspect ratio and padding fills the rest: a 320x240 clip becomes 960x720 with
  // (1280 - 960) / 2 = 160 on either side. concat needs equal frame sizes and pixel shapes, hence
  // setsar for every clip.
  const std::string clip_v =
      "setpts=PTS-STARTPTS,scale=1280:720:force_original_aspect_ratio=decrease,"
      "pad=1280:720:(ow-iw)/2:(oh-ih)/2,fps=25,setsar=1";
  // The music follows the clips, so with two of them it is input 2. Labels chain from vcat to
  // vcolor to vsub, and only the last is mapped, since a filter output can be consumed just once.
  Args want =
      with_tail({"-y", "-hide_banner", "-loglevel", "error", "-i", "/c/0.mp4", "-i", "/c/1.mp4",
                 "-i", "/music/b g:m.mp3", "-filter_complex",
                 "[0:v:0]trim=start=0:duration=5," + clip_v + "[v0];" +
                     "[1:v:0]trim=start=0:duration=5," + clip_v + "[v1];" +
                     "[v0][v1]concat=n=2:v=1:a=0[vcat];"
                     "[vcat] eq=saturation=1.3 [vcolor];"
                     R"([vcolor]subtitles='C\:\\subs\\a.srt')" +
                     kStyle,
                 "-filter_complex",
                 "[0:a:0]atrim=start=0:duration=5,asetpts=PTS-STARTPTS,aresample=44100[a0];"
                 "[1:a:0]atrim=start=0:duration=5,asetpts=PTS-STARTPTS,aresample=44100[a1];"
                 "[a0][a1]concat=n=2:v=0:a=1,apad[aout];"
                 "[2:a:0]volume=0.25,aloop=loop=-1:size=2e9,atrim=start=0:duration=10,"
                 "asetpts=PTS-STARTPTS[bgm];"
                 "[aout][bgm]amix=inputs=2:duration=first:dropout_transition=2,apad[aoutmix]",
                 "-map", "[vsub]", "-map", "[aoutmix]"},
                "/out/x.mp4");
  EXPECT_EQ(args, want);
}

struct LabelCase {
  const char* name;
  bool colour;
  bool subtitles;
  const char* video_map;
  const char* subtitle_reads;  // the label the subtitle stage starts from, if any
};

TEST(ComposeGraph, VideoLabelFollowsTheLastStage) {
  const LabelCase cases[] = {
      {"neither", false, false, "[vcat]", nullptr},
      {"colour only", true, false, "[vcolor]", nullptr},
      {"subtitles only", false, true, "[vsub]", "[vcat]subtitles="},
      {"both", true, true, "[vsub]", "[vcolor]subtitles="},
  };
  for (const auto& c : cases) {
    ComposeSettings s;
    if (c.colour) s.color_filter = "hue=s=0";
    if (c.subtitles) s.subtitle_path = "/s/a.srt";
    ComposeGraph g = build_compose_graph(1, s);
    EXPECT_EQ(g.video_label, c.video_map) << c.name;
    EXPECT_EQ(g.audio_label, "[aout]") << c.name;
    EXPECT_FALSE(g.music) << c.name;
    if (c.subtitle_reads) {
      EXPECT_NE(g.video.find(std::string(c.subtitle_reads) + "'/s/a.srt'"), std::string::npos)
          << c.name << ": " << g.video;
    } else {
      EXPECT_EQ(g.video.find("subtitles="), std::string::npos) << c.name;
    }
  }
}

TEST(ComposeGraph, TenClipsPutTheMusicAtInputTen) {
  ComposeSettings s;
  s.bgm_path = "/m.mp3";
  std::vector<std::string> clips;
  for (int i = 0; i < 10; ++i) clips.push_back("/c/" + std::to_string(i) + ".mp4");
  Args args = build_compose_args(clips, s, "/o.mp4");
  // Inputs: ten clips, then the music.
  ASSERT_GT(args.size(), 25u);
  // Four options come first, then an -i and path pair per input: clip 9 sits at 4 + 18 + 1 = 23
  // and the music path at 25, which is why the size check asks for more than 25.
  EXPECT_EQ(args[4 + 2 * 9 + 1], "/c/9.mp4");
  EXPECT_EQ(args[4 + 2 * 10], "-i");
  EXPECT_EQ(args[4 + 2 * 10 + 1], "/m.mp3");
  ComposeGraph g = build_compose_graph(10, s);
  EXPECT_NE(g.video.find("[v0][v1][v2][v3][v4][v5][v6][v7][v8][v9]concat=n=10:v=1:a=0[vcat]"),
            std::string::npos);
  EXPECT_NE(g.audio.find("[a9]concat=n=10:v=0:a=1,apad[aout];[10:a:0]volume=0.25"),
            std::string::npos);
  EXPECT_EQ(g.audio_label, "[aoutmix]");
}

TEST(ComposeGraph, OddSizesPassThrough) {
  ComposeSettings s;
  s.width = 641;
  s.height = 361;
  s.fps = 15;
  ComposeGraph g = build_compose_graph(1, s);
  EXPECT_NE(g.video.find("scale=641:361:force_original_aspect_ratio=decrease,pad=641:361:(ow-iw)/2:"
                         "(oh-ih)/2,fps=15,setsar=1"),
            std::string::npos);
}

TEST(ComposeGraph, TrimDurationsShareTheTargetLength) {
  struct Case {
    double target;
    size_t clips;
    const char* clip_trim;  // nullptr: no duration option at all
    const char* music_trim;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Clips get target / count, with 10 / 3 printed to the last digit a double needs, and the music
  // gets the whole target. Zero, negative, infinite and NaN targets count as no target at all.
  const Case cases[] = {
      {10, 3, "duration=3.3333333333333335", "duration=10"},
      {7.5, 2, "duration=3.75", "duration=7.5"},
      {1e-7, 1, "duration=0.0000001", "duration=0.0000001"},
      {0, 2, nullptr, nullptr},
      {-4, 2, nullptr, nullptr},
      {inf, 2, nullptr, nullptr},
      {std::nan(""), 2, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    ComposeSettings s;
    s.bgm_path = "/m.mp3";
    s.target_duration = c.target;
    ComposeGraph g = build_compose_graph(c.clips, s);
    std::string label = "target " + std::to_string(c.target);
    if (c.clip_trim) {
      // Anchored on both sides by the colon and the following filter, so extra digits or a missing
      // timestamp reset would fail.
      EXPECT_NE(g.video.find(std::string("trim=start=0:") + c.clip_trim + ",setpts"),
                std::string::npos)
          << label << ": " << g.video;
      EXPECT_NE(g.audio.find(std::string("[0:a:0]atrim=start=0:") + c.clip_trim + ",asetpts"),
                std::string::npos)
          << label << ": " << g.audio;
      EXPECT_NE(g.audio.find(std::string("size=2e9,atrim=start=0:") + c.music_trim + ",asetpts"),
                std::string::npos)
          << label << ": " << g.audio;
    } else {
      EXPECT_EQ(g.video.find("start=0:duration"), std::string::npos) << label;
      EXPECT_EQ(g.audio.find("start=0:duration"), std::string::npos) << label;
    }
  }
  // Without a target nothing is cut either.
  ComposeGraph g = build_compose_graph(2, ComposeSettings{});
  EXPECT_EQ(g.video.find("start=0:duration"), std::string::npos);
  EXPECT_EQ(g.audio.find("start=0:duration"), std::string::npos);
}

TEST(ComposeGraph, GraphsEndWithoutASeparator) {
  ComposeSettings s;
  s.color_filter = "hue=s=0";
  s.bgm_path = "/m.mp3";
  s.subtitle_path = "/s.srt";
  // One clip and several, with every optional stage on; a trailing semicolon would announce a
  // filter chain that never comes.
  for (size_t n : {1u, 4u}) {
    ComposeGraph g = build_compose_graph(n, s);
    EXPECT_NE(g.video.back(), ';');
    EXPECT_NE(g.audio.back(), ';');
  }
}

TEST(EscapeFilterPath, BackslashesAndColonsOnly) {
  // Quotes pass through here; they are dealt with where the path is put between quotes, as the
  // next test shows.
  const std::pair<const char*, const char*> cases[] = {
      {R"(C:\subs\a.srt)", R"(C\:\\subs\\a.srt)"},
      {"/home/u/subs/a.srt", "/home/u/subs/a.srt"},
      {"/tmp/a:b.srt", R"(/tmp/a\:b.srt)"},
      {"/tmp/it's \"x\".srt", "/tmp/it's \"x\".srt"},
      {"", ""},
  };
  for (auto [in, want] : cases) EXPECT_EQ(escape_filter_path(in), want) << in;
}

TEST(ComposeGraph, SubtitlePathWithAQuoteStaysOneArgument) {
  ComposeSettings s;
  s.subtitle_path = "/subs/it's.srt";
  ComposeGraph g = build_compose_graph(1, s);
  // The quote is unescaped twice. The graph parser reads '/subs/it\' with a literal backslash,
  // then \' as a quote, then 's.srt', leaving /subs/it\'s.srt; the option parser turns that into
  // /subs/it's.srt.
  EXPECT_NE(g.video.find(R"([vcat]subtitles='/subs/it\'\''s.srt':force_style=)"), std::string::npos)
      << g.video;
}

TEST(FormatSeconds, ShortestPlainDecimal) {
  // 1e-7 must not come out in exponent form, and each text has to read back as the same double.
  const std::pair<double, const char*> cases[] = {
      {10, "10"},          {2.5, "2.5"},
      {0.1, "0.1"},        {1.0 / 3, "0.3333333333333333"},
      {1e-7, "0.0000001"}, {123456789012.5, "123456789012.5"},
  };
  for (auto [v, want] : cases) {
    EXPECT_EQ(format_seconds(v), want);
    EXPECT_EQ(std::stod(format_seconds(v)), v);
  }
}

}  // namespace
