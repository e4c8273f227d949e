// Spawning ffmpeg and ffprobe without a shell, watching their report and their time limit.
#include "areas/media/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/security.hpp"

// Runs ffmpeg and ffprobe as child processes and turns what they leave behind into values.
// run_with_limit does the real work: it prepares two scratch files for the child's output, spawns
// it, polls until it exits, is stopped or runs out of time, then reads the files back. The ffmpeg
// wrapper puts fixed options in front and passes the rest through; probe_media runs the sibling
// ffprobe and picks stream kinds and duration out of its JSON. Descriptors and spawn actions sit
// in owning types, so every early return releases them.
extern char** environ;

namespace lumora::platform::media {
namespace {

// Bounds what is kept of standard error: with 10000 bytes written, reading starts at 5904 and the
// earlier part is dropped.
constexpr std::size_t kErrorTail = 4096;
// The descriptor a watched ffmpeg writes its report to.
constexpr int kReportFd = 3;

// Sole owner of a descriptor, with -1 meaning none. Copying is deleted because two owners would
// close the same number twice, and the second close could hit a descriptor opened in between.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  // Closes the descriptor held so far before taking the other one, so assigning an empty UniqueFd
  // is the way to close early.
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Ties init and destroy of the action list to a scope, since the spawning function has several
// failure returns after the list is set up.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// A file that disappears from the folder at once and with its last descriptor.
Result<int> anonymous_file(const std::filesystem::path& scratch) {
  std::filesystem::path name = scratch / ("." + random_hex(8) + ".out");
  // O_EXCL makes a name clash an error instead of opening and truncating somebody else's file. The
  // caller owns the returned descriptor and has to close it.
  int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail("无法创建临时文件 " + name.string() + ": " + std::strerror(errno));
  unlink(name.c_str());
  return fd;
}

// Everything from `from` to the end of the file.
std::string read_from(int fd, off_t from) {
  std::string text;
  // The seek is needed even for offset 0: the child wrote through a duplicate of this descriptor,
  // which shares the file position, so it stands at the end of the output by now.
  if (lseek(fd, from, SEEK_SET) < 0) return text;
  char buffer[8192];
  while (true) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

// Hands on whatever the report pipe holds now.
void drain_report(int fd, const RunWatch& watch) {
  char buffer[8192];
  while (true) {
    // The read end is non-blocking, so an empty pipe gives EAGAIN and ends the loop, as end of
    // file does. Chunks follow the pipe and not the lines: on_report may get half a line and has
    // to join the pieces itself.
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    watch.on_report(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

}  // namespace

// Blocks the calling thread until the child is gone, and calls on_report on that same thread. A
// child that ran but exited badly, timed out or was stopped is still a successful Result; callers
// must look into the outcome.
Result<ProcessOutcome> run_with_limit(const std::string& program,
                                      const std::vector<std::string>& args,
                                      const std::filesystem::path& scratch,
                                      std::chrono::milliseconds time_limit, const RunWatch* watch) {
  auto out_fd = anonymous_file(scratch);
  if (!out_fd) return fail(out_fd.error());
  UniqueFd out(*out_fd);
  auto err_fd = anonymous_file(scratch);
  if (!err_fd) return fail(err_fd.error());
  UniqueFd err(*err_fd);

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once argv_text is complete, because adding a string later could move
  // the others and leave them dangling. spawn also wants the closing null.
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  SpawnActions spawn;
  posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The scratch descriptors are close-on-exec, but the duplicates made here are not, so the child
  // keeps just its standard streams.
  posix_spawn_file_actions_adddup2(&spawn.actions, out.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.get(), STDERR_FILENO);

  // A watched ffmpeg writes its report (FFREPORT, at info level) into a pipe of ours, so
  // standard error keeps only its error lines.
  const bool report = watch && watch->on_report;
  UniqueFd report_read, report_write;
  std::vector<std::string> env_text;
  std::vector<char*> envp;
  char** env = environ;
  if (report) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
      return fail(std::string("无法创建管道: ") + std::strerror(errno));
    report_read = UniqueFd(fds[0]);
    report_write = UniqueFd(fds[1]);
    fcntl(report_read.get(), F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_adddup2(&spawn.actions, report_write.get(), kReportFd);
    // An FFREPORT inherited from the server's own environment is left out, so the child sees a
    // single setting: ours, pointing at the pipe.
    for (char** e = environ; e && *e; ++e) {
      if (std::strncmp(*e, "FFREPORT=", 9) != 0) env_text.emplace_back(*e);
    }
    env_text.push_back("FFREPORT=file=/dev/fd/" + std::to_string(kReportFd) + ":level=32");
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    env = envp.data();
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), &spawn.actions, nullptr, argv.data(), env);
  // posix_spawnp returns its error number, so the message uses rc and not errno.
  if (rc != 0) return fail("无法启动 " + program + ": " + std::strerror(rc));
  // The parent never writes to the pipe; its copy of the write end is closed as soon as the child
  // has its own.
  report_write = UniqueFd();

  ProcessOutcome outcome;
  // A monotonic clock, so setting the system time neither shortens nor stretches the limit.
  auto deadline = std::chrono::steady_clock::now() + time_limit;
  int status = 0;
  while (true) {
    // With WNOHANG a result of 0 means still running. This check comes before the stop flag and
    // the deadline, so a child that has already finished counts as finished even if a stop was
    // requested meanwhile.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      // Not ours to wait for any more; make sure it does not run on unbounded.
      kill(pid, SIGKILL);
      return fail("等待 " + program + " 失败: " + std::strerror(errno));
    }
    // Draining on each round also keeps the pipe from filling up, which would block ffmpeg in its
    // write.
    if (report) drain_report(report_read.get(), *watch);
    const bool stop = watch && watch->stop && watch->stop->load();
    if (stop || std::chrono::steady_clock::now() >= deadline) {
      // Still ours to signal: only this loop reaps it.
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      (stop ? outcome.stopped : outcome.timed_out) = true;
      break;
    }
    // The pause sets the resolution: a stop or an expired limit is noticed about 50 ms late, plus
    // the time on_report takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Picks up what the child wrote after the last round, such as its closing status line.
  if (report) drain_report(report_read.get(), *watch);
  // After a kill the exit code stays -1, even if the child managed to exit by itself just before
  // the signal.
  if (!outcome.timed_out && !outcome.stopped && WIFEXITED(status))
    outcome.exit_code = WEXITSTATUS(status);
  outcome.output = read_from(out.get(), 0);
  off_t size = lseek(err.get(), 0, SEEK_END);
  outcome.errors = read_from(
      err.get(), size > static_cast<off_t>(kErrorTail) ? size - static_cast<off_t>(kErrorTail) : 0);
  return outcome;
}

Result<ProcessOutcome> run_ffmpeg(const std::string& ffmpeg, std::vector<std::string> args,
                                  const std::filesystem::path& scratch,
                                  std::chrono::milliseconds time_limit, const RunWatch* watch) {
  return run_with_limit(ffmpeg, ffmpeg_args(std::move(args)), scratch, time_limit, watch);
}

std::vector<std::string> ffmpeg_args(std::vector<std::string> args) {
  args.insert(args.begin(), {"-nostdin", "-hide_banner", "-loglevel", "error", "-y"});
  return args;
}

std::string ffprobe_beside(const std::string& ffmpeg) {
  auto slash = ffmpeg.rfind('/');
  std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string dir = ffmpeg.substr(0, start);
  std::string name = ffmpeg.substr(start);
  std::string replaced;
  // Only the file name is rewritten, so folders called ffmpeg survive: "/opt/ffmpeg/bin/ffmpeg-7"
  // becomes "/opt/ffmpeg/bin/ffprobe-7". A name without "ffmpeg" in it comes back unchanged.
  for (std::size_t i = 0; i < name.size();) {
    if (name.compare(i, 6, "ffmpeg") == 0) {
      replaced += "ffprobe";
      i += 6;
    } else {
      replaced += name[i++];
    }
  }
  return dir + replaced;
}

std::string file_url(const std::filesystem::path& path) {
  return "file:" + std::filesystem::absolute(path).string();
}

Result<std::optional<MediaInfo>> probe_media(const std::string& ffmpeg,
                                             const std::filesystem::path& file,
                                             const std::filesystem::path& scratch) {
  auto run = run_with_limit(ffprobe_beside(ffmpeg),
                            {"-v", "error", "-show_entries", "stream=codec_type:format=duration",
                             "-of", "json", file_url(file)},
                            scratch, std::chrono::seconds(30));
  if (!run) return fail(run.error());
  if (run->timed_out) return fail("ffprobe 超时");
  // A non-zero exit, or -1 after a signal, is read as an unreadable file and not as an error.
  if (run->exit_code != 0) return std::optional<MediaInfo>();
  // Parsing without exceptions yields a discarded value on bad JSON, which the object check then
  // turns into "nothing".
  auto report = nlohmann::json::parse(run->output, nullptr, false);
  if (!report.is_object()) return std::optional<MediaInfo>();
  MediaInfo info;
  if (auto streams = report.find("streams"); streams != report.end() && streams->is_array()) {
    for (const auto& stream : *streams) {
      std::string type = stream.value("codec_type", "");
      info.has_video = info.has_video || type == "video";
      info.has_audio = info.has_audio || type == "audio";
    }
  }
  if (auto format = report.find("format"); format != report.end() && format->is_object()) {
    std::string text = format->value("duration", "");
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ffprobe gives the duration as text. "12.5" is taken; "N/A", trailing characters, and the
    // "inf" or "nan" that from_chars accepts leave it at 0, meaning unknown.
    if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
        value > 0) {
      info.duration = value;
    }
  }
  return std::optional<MediaInfo>(info);
}

}  // namespace lumora::platform::media
