// FFmpeg's log read as it streams: the parser over recorded lines, and watched
// compositions with the real ffmpeg that report progress and stop on request.
#include "video_edit/progress.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support.hpp"
#include "video_edit/compose_job.hpp"
#include "video_edit/filter_graph.hpp"
#include "video_edit/running.hpp"

namespace {

namespace fs = std::filesystem;
using namespace lumora::video_edit;
using namespace video_edit_test;

// Only the first two inputs count as clips, since the parser is built for two: 5 + 62.5 gives the
// 67.5 second total the rows expect. The ten minutes of music must stay out of it; counting them
// would give 667.5.
const std::string kInputs =
    "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'file:/tmp/a.mp4':\n"
    "  Duration: 00:00:05.00, start: 0.000000, bitrate: 57 kb/s\n"
    "Input #1, mov,mp4,m4a,3gp,3g2,mj2, from 'file:/tmp/b.mp4':\n"
    "  Duration: 00:01:02.50, start: 0.000000, bitrate: 57 kb/s\n"
    "Input #2, wav, from 'music.wav':\n"
    "  Duration: 00:10:00.00, bitrate: 705 kb/s\n";

// One recorded log and the newest sample it should yield. The rows fill it by position, so the
// field order matters. When processed is empty the test stops after checking that no sample came,
// and the other three expectations are not compared.
struct Case {
  const char* name;
  std::string log;
  // Upper bound in seconds on what each clip adds to the total. With 4.0, the clips of 5 and 62.5
  // seconds count 4 each, so the total is 8.
  std::optional<double> clip_limit;
  // Expected newest sample; nullopt when the bytes hold none.
  std::optional<double> processed, total, speed, remaining;
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name in a failure instead
// of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Parser : public ::testing::TestWithParam<Case> {};

TEST_P(Parser, ReadsTheNewestStatus) {
  const Case& c = GetParam();
  ProgressParser parser(2, c.clip_limit);
  // Fed one byte at a time: a chunk may end anywhere, even inside "\r\n".
  std::optional<ComposeProgress> newest;
  for (char ch : c.log) {
    // Most bytes complete nothing, so an empty return must not wipe out the sample already held.
    if (auto p = parser.feed(std::string_view(&ch, 1))) newest = p;
  }
  // Fatal on a mismatch, because the lines below dereference both optionals. After it, an empty
  // newest means the row expected none either.
  ASSERT_EQ(newest.has_value(), c.processed.has_value());
  if (!newest) return;
  EXPECT_DOUBLE_EQ(newest->processed_seconds, *c.processed);
  // Two empty values match, and a value on one side only does not. The tolerance is for the time
  // left, which comes from a division.
  auto same = [](const std::optional<double>& got, const std::optional<double>& want) {
    if (!want) return !got;
    return got && std::abs(*got - *want) < 1e-9;
  };
  EXPECT_TRUE(same(newest->total_seconds, c.total));
  EXPECT_TRUE(same(newest->speed, c.speed));
  EXPECT_TRUE(same(newest->remaining_seconds, c.remaining));
}

// In the first row the second status wins: 33.75 of 67.5 seconds are done, and the other 33.75 at
// 2.5x take 13.5. A time of 00:01:09.02 is 69.02 seconds, past the end, so it is held at 67.5 with
// nothing left. When one clip's duration is N/A the total and the time left stay empty, yet the
// speed is still reported. The lambda at the end turns row names into test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, Parser,
    ::testing::Values(
        Case{"CarriageReturnUpdates",
             kInputs +
                 "frame=   47 fps=0.0 q=0.0 size=       0kB time=00:00:01.00 bitrate=N/A speed=   "
                 "1x    \rframe=   92 fps= 81 q=26.0 size=       0kB time=00:00:33.75 "
                 "bitrate=   0.3kbits/s speed=2.5x    \r",
             std::nullopt, 33.75, 67.5, 2.5, 13.5},
        Case{"TimeNotYetKnown",
             kInputs +
                 "frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A    \r",
             std::nullopt,
             std::nullopt,
             {},
             {},
             {}},
        Case{"SpeedNotKnownLeavesTheTimeLeftOpen",
             kInputs + "size=       0kB time=00:00:02.00 bitrate=N/A speed=N/A    \r", std::nullopt,
             2.0, 67.5, std::nullopt, std::nullopt},
        Case{"ZeroSpeedIsNotASpeed",
             kInputs + "frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A "
                       "speed=   0x    \r",
             std::nullopt, 0.0, 67.5, std::nullopt, std::nullopt},
        Case{"ClipsCutToTheirShare",
             kInputs + "frame=  240 fps=103 q=-1.0 Lsize=     129kB time=00:00:08.00 bitrate= "
                       "131.7kbits/s speed=2x    \n",
             4.0, 8.0, 8.0, 2.0, 0.0},
        Case{"TimePastTheEndIsTheEnd",
             kInputs + "frame=  240 q=-1.0 Lsize=     129kB time=00:01:09.02 bitrate= 131.7kbits/s "
                       "speed=1x    \r\n",
             std::nullopt, 67.5, 67.5, 1.0, 0.0},
        Case{"LengthUnknownWithoutEveryClip",
             "Input #0, lavfi, from 'testsrc':\n  Duration: N/A, start: 0.000000, bitrate: N/A\n"
             "Input #1, mov, from 'b.mp4':\n  Duration: 00:00:05.00, start: 0.0\n"
             "frame= 10 time=00:00:01.50 speed=1.5x\r",
             std::nullopt, 1.5, std::nullopt, 1.5, std::nullopt},
        Case{"AnUnfinishedLineIsNotRead",
             kInputs + "frame= 10 time=00:00:01.50 speed=1.5x",
             std::nullopt,
             std::nullopt,
             {},
             {},
             {}},
        Case{"ErrorLinesCarryNoProgress",
             kInputs + "[aac @ 0x55] Qavg: 123.917\nError while filtering: Invalid argument\n",
             std::nullopt,
             std::nullopt,
             {},
             {},
             {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogClock, Forms) {
  struct Row {
    const char* text;
    std::optional<double> seconds;
  };
  // 01:02:03.25 is 3600 + 120 + 3.25 = 3723.25. Hours may run past two digits, a leading minus
  // negates the whole value, and text without all three numeric fields gives nothing rather than
  // zero.
  for (const Row& row : std::vector<Row>{{"00:00:01.50", 1.5},
                                         {"01:02:03.25", 3723.25},
                                         {"100:00:00.00", 360000},
                                         {"-00:00:00.04", -0.04},
                                         {"N/A", std::nullopt},
                                         {"00:01", std::nullopt},
                                         {"aa:00:00.00", std::nullopt},
                                         {"", std::nullopt}}) {
    auto got = parse_log_clock(row.text);
    ASSERT_EQ(got.has_value(), row.seconds.has_value()) << row.text;
    if (got) {
      EXPECT_NEAR(*got, *row.seconds, 1e-9) << row.text;
    }
  }
}

// Real compositions: a clip made here, composed large enough to take a while.
class Watched : public ::testing::Test {
 protected:
  // Runs before each test, so each gets its own four-second clip with picture and sound. A failing
  // ffmpeg is recorded as a nonfatal failure, and the test body still runs.
  void SetUp() override {
    run_tool("/usr/bin/ffmpeg",
             {"-y",   "-hide_banner", "-loglevel", "error",
              "-f",   "lavfi",        "-i",        "testsrc=size=320x240:rate=25:duration=4",
              "-f",   "lavfi",        "-i",        "sine=frequency=440:duration=4",
              "-c:v", "libx264",      "-preset",   "ultrafast",
              "-c:a", "aac",          "-shortest", dir / "clip.mp4"});
  }

  // Joins the same clip to itself, so the result should last 4 + 4 = 8 seconds. The output path
  // goes both into ffmpeg's arguments and to the job, and the two must agree for the job to handle
  // the file ffmpeg writes.
  std::expected<ComposeResult, JobError> compose(const std::string& output,
                                                 const ComposeWatch& watch) {
    ComposeSettings settings;
    settings.width = 640;
    settings.height = 480;
    auto args = build_compose_args({dir / "clip.mp4", dir / "clip.mp4"}, settings, output);
    return run_compose_job(prepare_ffmpeg_process("/usr/bin/ffmpeg", std::move(args)),
                           "/usr/bin/ffmpeg", output, watch);
  }

  // Constructed before SetUp and destroyed after the test body, so the folder outlives each
  // composition and is then deleted with everything in it.
  TempDir dir;
};

TEST_F(Watched, ProgressRisesToTheWholeLengthAndTheResultIsUnchanged) {
  std::vector<ComposeProgress> seen;
  const std::string output = dir / "out.mp4";
  auto result = compose(
      output, ComposeWatch{.on_progress = [&](const ComposeProgress& p) { seen.push_back(p); },
                           .clip_count = 2});
  ASSERT_TRUE(result) << result.error().text;
  EXPECT_TRUE(result->success);
  EXPECT_EQ(result->message, "合成完成");
  // The report goes to its own channel: the log still holds only error lines (none).
  EXPECT_EQ(result->log, "");
  ASSERT_FALSE(seen.empty());
  // Equal neighbours are allowed, since two reports may carry the same time; only a step backwards
  // fails.
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i].processed_seconds, seen[i - 1].processed_seconds);
  }
  ASSERT_TRUE(seen.back().total_seconds);
  // The tolerances leave room for encoded streams that are not exactly four seconds long.
  EXPECT_NEAR(*seen.back().total_seconds, 8.0, 0.1);
  EXPECT_NEAR(seen.back().processed_seconds, 8.0, 0.2);
}

TEST_F(Watched, StopEndsFfmpegAndRemovesThePartialFile) {
  lumora::platform::ProcessStop stop;
  const std::string output = dir / "stopped.mp4";
  bool file_seen = false;
  // Stopped on the first report of work done, whenever that comes.
  auto result =
      compose(output, ComposeWatch{.stop = &stop,
                                   .on_progress =
                                       [&](const ComposeProgress& p) {
                                         // Acts once only. A later report could otherwise check
                                         // again after the file was removed and turn file_seen
                                         // back to false.
                                         if (p.processed_seconds > 0 && !stop.requested()) {
                                           file_seen = fs::exists(output);
                                           stop.request();
                                         }
                                       },
                                   .clip_count = 2});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text, "已取消合成");
  EXPECT_TRUE(result.error().cancelled);
  // Shows that a partial file did exist when the stop was requested; without this, the next check
  // would also pass if ffmpeg had never created one.
  EXPECT_TRUE(file_seen);
  EXPECT_FALSE(fs::exists(output));
}

TEST(Running, StopReachesOnlyThatOutputAndQuittingStopsLaterOnes) {
  auto running = std::make_shared<RunningCompositions>();
  auto a = running->begin("/tmp/a.mp4");
  auto b = running->begin("/tmp/b.mp4");
  EXPECT_EQ(running->stop("/tmp/a.mp4"), 1u);
  EXPECT_EQ(running->stop("/tmp/none.mp4"), 0u);
  EXPECT_TRUE(a->stop().requested());
  EXPECT_FALSE(b->stop().requested());
  // Both handles are released first, so stop_all has no running composition to wait for and can
  // succeed with a wait of zero.
  a.reset();
  b.reset();
  EXPECT_TRUE(running->stop_all(std::chrono::milliseconds(0)));
  // Begun after stop_all, so its stop is already requested when the handle is returned.
  auto late = running->begin("/tmp/c.mp4");
  EXPECT_TRUE(late->stop().requested());
}

}  // namespace
