// The compose command against the identical FFmpeg argument list run directly,
// both in one run, on a 10-second composition. Goal: command / direct <= 1.03.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "lib/command_registry.hpp"
#include "platform/process.hpp"
#include "video_edit/commands.hpp"
#include "video_edit/compose_request.hpp"
#include "video_edit/filter_graph.hpp"
#include "video_edit/locate.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using lumora::Json;

constexpr double kGoal = 1.03;

struct Fixture {
  fs::path dir;
  std::string ffmpeg;
  Json payload;
  std::vector<std::string> direct_args;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "lumora-video-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    auto located = lumora::video_edit::locate_ffmpeg();
    if (!located) {
      std::fprintf(stderr, "%s\n", located.error().c_str());
      std::exit(2);
    }
    ffmpeg = *located;
    // Two 5-second clips of different size and rate.
    make_clip("testsrc=size=640x480:rate=25:duration=5", "sine=frequency=440:duration=5", "a.mp4");
    make_clip("testsrc2=size=480x640:rate=30:duration=5", "sine=frequency=660:duration=5", "b.mp4");
    // The command's own output size and rate (1080 × 1920 at 30), as pages use it.
    payload = Json{{"inputFiles", {(dir / "a.mp4").string(), (dir / "b.mp4").string()}},
                   {"colorFilter", "hue=s=0.5"},
                   {"outputPath", (dir / "out.mp4").string()}};
    auto request = lumora::video_edit::decode_compose_payload(payload);
    direct_args = lumora::video_edit::build_compose_args(
        request->input_files, lumora::video_edit::effective_settings(*request),
        request->output_path);
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void make_clip(const std::string& video, const std::string& audio, const std::string& name) {
    auto run = lumora::platform::run_process(
        {ffmpeg, {"-y",        "-hide_banner", "-loglevel", "error",     "-f",
                  "lavfi",     "-i",           video,       "-f",        "lavfi",
                  "-i",        audio,          "-c:v",      "libx264",   "-preset",
                  "ultrafast", "-c:a",         "aac",       "-shortest", (dir / name).string()}});
    if (!run || run->exit_code != 0) std::abort();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

bool run_command(lumora::CommandRegistry& registry, std::string& error) {
  std::promise<lumora::Result<Json>> answer;
  auto settled = answer.get_future();
  registry.dispatch("video_edit_compose", Json{{"payload", fixture().payload}},
                    [&answer](lumora::Result<Json> r) { answer.set_value(std::move(r)); });
  auto result = settled.get();
  if (result && result->at("success") == true) return true;
  error = result ? result->dump() : result.error();
  return false;
}

// What a user would type: the same program and arguments, nothing else.
bool run_direct() {
  std::vector<char*> argv{fixture().ffmpeg.data()};
  for (auto& a : fixture().direct_args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  return ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
         ::waitpid(pid, &status, 0) >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// CPU seconds spent by this process and its waited-for children: unlike wall
// time, hardly moved by other work on a busy machine.
double cpu_seconds() {
  auto secs = [](const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return secs(self) + secs(children);
}

double g_command_total = 0;
double g_direct_total = 0;
std::vector<double> g_pair_ratios;
double g_command_cpu = 0;
double g_direct_cpu = 0;

// Both ways in every iteration, back to back in alternating order, so a change in the
// machine's load hits both alike; each pair gives one ratio, and the median of the pairs
// is the figure, as a single disturbed run on a two-core machine moves a total by several
// per cent. The reported time is the command's.
void BM_ComposeCommandVsDirect(benchmark::State& state) {
  lumora::CommandRegistry registry;
  lumora::register_video_edit_commands(registry);
  double command_total = 0, direct_total = 0;
  bool command_first = true;
  for (auto _ : state) {
    double command_s = 0, direct_s = 0;
    std::string error;
    for (int turn = 0; turn < 2; ++turn) {
      auto start = std::chrono::steady_clock::now();
      double cpu_start = cpu_seconds();
      if ((turn == 0) == command_first) {
        if (!run_command(registry, error)) {
          state.SkipWithError(error.c_str());
          return;
        }
        command_s = seconds_since(start);
        g_command_cpu += cpu_seconds() - cpu_start;
      } else {
        if (!run_direct()) {
          state.SkipWithError("ffmpeg failed");
          return;
        }
        direct_s = seconds_since(start);
        g_direct_cpu += cpu_seconds() - cpu_start;
      }
    }
    command_first = !command_first;
    if (direct_s > 0) g_pair_ratios.push_back(command_s / direct_s);
    state.SetIterationTime(command_s);
    command_total += command_s;
    direct_total += direct_s;
  }
  state.counters["direct_s"] = benchmark::Counter(direct_total, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = direct_total > 0 ? command_total / direct_total : 0;
  g_command_total = command_total;
  g_direct_total = direct_total;
}

BENCHMARK(BM_ComposeCommandVsDirect)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fixture();  // clips made before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_direct_total <= 0) {
    std::printf("video_edit: compose ratio not measured\n");
    return 1;
  }
  std::vector<double> pairs = g_pair_ratios;
  std::sort(pairs.begin(), pairs.end());
  const std::size_t n = pairs.size();
  double median = n % 2 ? pairs[n / 2] : (pairs[n / 2 - 1] + pairs[n / 2]) / 2;
  std::printf(
      "video_edit: compose command / direct ffmpeg = %.3f wall, median of %zu pairs (%.3f to %.3f;"
      " totals %.3f) (goal <= %.2f) %s\n",
      median, n, pairs.front(), pairs.back(), g_command_total / g_direct_total, kGoal,
      median <= kGoal ? "met" : "MISSED");
  if (g_direct_cpu > 0) {
    std::printf("video_edit: compose command / direct ffmpeg = %.3f CPU (host and children)\n",
                g_command_cpu / g_direct_cpu);
  }
  // A figure short of its goal is a finding to read, not a failed run.
  return 0;
}
