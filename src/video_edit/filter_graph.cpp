// Writing the picture and sound filter graphs as FFmpeg's text.
#include "video_edit/filter_graph.hpp"

#include <charconv>
#include <cmath>
#include <optional>

namespace lumora::video_edit {
namespace {

std::string num(std::uint64_t n) { return std::to_string(n); }

// Shrinks or enlarges the picture to fit inside the frame, then centres it on padding. A 1080x1080
// clip in a 1080x1920 frame keeps its size and gets (1920-1080)/2 = 420 rows above and below.
std::string scale_stage(std::uint32_t w, std::uint32_t h) {
  std::string W = num(w), H = num(h);
  return "scale=" + W + ":" + H + ":force_original_aspect_ratio=decrease,pad=" + W + ":" + H +
         ":(ow-iw)/2:(oh-ih)/2";
}

// ":duration=D", or nothing when no limit is wanted.
std::string duration_option(const std::optional<double>& seconds) {
  return seconds ? ":duration=" + format_seconds(*seconds) : std::string();
}

// A single quote would end the quoted argument early: close the quote, give the
// quote escaped for both the graph and the option parser, and open it again.
std::string quote_for_graph(std::string_view escaped) {
  std::string out;
  for (char c : escaped) {
    if (c == '\'') {
      // The first backslash is still inside the quotes and stays literal; the next quote closes
      // them, \' gives a plain quote, and the last one reopens them. "it's" is written as
      // it\'\''s, and the option parser receives it\'s.
      out += "\\'\\''";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string join_chains(const std::vector<std::string>& chains) {
  std::string text;
  for (const auto& chain : chains) text += chain;
  // Removes one character unseen, so each chain pushed by build_compose_graph must end in ";", or
  // a label would lose its bracket.
  if (!text.empty()) text.pop_back();  // the last chain's ";"
  return text;
}

}  // namespace

// Backslashes go first; the other way round, those added before colons would be doubled too.
// C:\a.srt becomes C:\\a.srt and then C\:\\a.srt.
std::string escape_filter_path(std::string_view path) {
  std::string doubled;
  for (char c : path) {
    if (c == '\\')
      doubled += "\\\\";
    else
      doubled.push_back(c);
  }
  std::string out;
  for (char c : doubled) {
    if (c == ':')
      out += "\\:";
    else
      out.push_back(c);
  }
  return out;
}

std::string format_seconds(double seconds) {
  // Fixed notation can be long: the largest double alone has 309 digits before the point.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

// Needs at least one clip, which validate_compose_request ensures: the count divides the target
// length and is written into both concat filters.
ComposeGraph build_compose_graph(std::size_t n, const ComposeSettings& s) {
  // A positive target length is shared equally by the clips; the music is cut to
  // the whole target. Without one, nothing is cut.
  std::optional<double> clip_d, music_d;
  if (s.target_duration && std::isfinite(*s.target_duration) && *s.target_duration > 0) {
    // A target of 30 seconds with 4 clips gives each clip at most 7.5 seconds. A shorter clip is
    // not stretched, so the picture may end before the target.
    clip_d = *s.target_duration / static_cast<double>(n);
    music_d = *s.target_duration;
  }
  const std::string scale = scale_stage(s.width, s.height);
  const std::string F = num(s.fps);

  std::vector<std::string> video, audio;
  std::string video_labels, audio_labels;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string I = num(i);
    // The timestamps restart at zero after the trim. Size, frame rate and pixel shape are made
    // equal because concat needs matching inputs.
    video.push_back("[" + I + ":v:0]trim=start=0" + duration_option(clip_d) +
                    ",setpts=PTS-STARTPTS," + scale + ",fps=" + F + ",setsar=1[v" + I + "];");
    video_labels += "[v" + I + "]";
    audio.push_back("[" + I + ":a:0]atrim=start=0" + duration_option(clip_d) +
                    ",asetpts=PTS-STARTPTS,aresample=44100[a" + I + "];");
    audio_labels += "[a" + I + "]";
  }
  const std::string N = num(n);
  video.push_back(video_labels + "concat=n=" + N + ":v=1:a=0[vcat];");
  // apad adds silence without end, so the sound never stops before the picture; "-shortest" in
  // build_compose_args ends the output.
  audio.push_back(audio_labels + "concat=n=" + N + ":v=0:a=1,apad[aout];");

  ComposeGraph g;
  g.video_label = "[vcat]";
  if (s.color_filter) {
    video.push_back("[vcat]" + *s.color_filter + "[vcolor];");
    g.video_label = "[vcolor]";
  }
  g.audio_label = "[aout]";
  if (s.bgm_path) {
    // Clips are inputs 0 to N-1, so the music is input N, in step with build_compose_args. It is
    // looped endlessly, and the mix takes its length from [aout], the first input.
    audio.push_back("[" + N + ":a:0]volume=0.25,aloop=loop=-1:size=2e9,atrim=start=0" +
                    duration_option(music_d) +
                    ",asetpts=PTS-STARTPTS[bgm];[aout][bgm]amix=inputs=2:duration=first:"
                    "dropout_transition=2,apad[aoutmix];");
    g.audio_label = "[aoutmix]";
    g.music = true;
  }
  if (s.subtitle_path) {
    // Starts from whichever label is current, so this step must follow the colour step; the
    // subtitles are then drawn over the coloured picture and keep their own colours.
    video.push_back(g.video_label + "subtitles='" +
                    quote_for_graph(escape_filter_path(*s.subtitle_path)) +
                    "':force_style='FontSize=18,PrimaryColour=&H00FFFFFF,OutlineColour=&H00000000,"
                    "Outline=1,Alignment=2,MarginV=40'[vsub];");
    g.video_label = "[vsub]";
  }
  g.video = join_chains(video);
  g.audio = join_chains(audio);
  return g;
}

std::vector<std::string> build_compose_args(const std::vector<std::string>& clips,
                                            const ComposeSettings& s,
                                            const std::string& output_path) {
  ComposeGraph g = build_compose_graph(clips.size(), s);
  std::vector<std::string> args{"-y", "-hide_banner", "-loglevel", "error"};
  // The order of the "-i" options sets the input numbers used in the graphs: clips first, then
  // music.
  for (const auto& clip : clips) {
    args.push_back("-i");
    args.push_back(clip);
  }
  if (g.music) {
    args.push_back("-i");
    args.push_back(*s.bgm_path);
  }
  for (auto* graph : {&g.video, &g.audio}) {
    args.push_back("-filter_complex");
    args.push_back(std::move(*graph));
  }
  for (auto* label : {&g.video_label, &g.audio_label}) {
    args.push_back("-map");
    args.push_back(std::move(*label));
  }
  for (const char* a : {"-c:v", "libx264", "-preset", "medium", "-crf", "20", "-c:a", "aac", "-b:a",
                        "192k", "-shortest", "-movflags", "+faststart"}) {
    args.emplace_back(a);
  }
  args.push_back(output_path);
  return args;
}

}  // namespace lumora::video_edit
