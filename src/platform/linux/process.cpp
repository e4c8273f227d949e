// Child processes with posix_spawn: no shell, pipes drained, exit status read.
#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

extern char** environ;

namespace lumora::platform {
namespace {

// Owns one descriptor, with -1 for none. It moves but does not copy, so a descriptor is closed
// once.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Fd read;
  Fd write;
};

// Close-on-exec on both ends, so children started by other threads at the same
// time never hold our write ends open (which would keep us from seeing the end).
std::expected<Pipe, int> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(errno);
  return Pipe{Fd(fds[0]), Fd(fds[1])};
}

// ready records whether init succeeded, since only an initialised object may be destroyed.
struct FileActions {
  posix_spawn_file_actions_t actions;
  bool ready = false;
  FileActions() { ready = posix_spawn_file_actions_init(&actions) == 0; }
  ~FileActions() {
    if (ready) posix_spawn_file_actions_destroy(&actions);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
};

ProcessFailure failure(ProcessStage stage, int code) {
  return ProcessFailure{stage, os_error_description(code)};
}

// Waits until the child has ended without reaping it, lets go of the stop handle while the
// process id still names our child, then reaps it.
int wait_for(pid_t pid, int* status, ProcessStop* stop) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0) {
    if (errno != EINTR) break;
  }
  // After waitpid has reaped the child, the system may give its number to another process, which a
  // late request() would then kill.
  if (stop) stop->detach();
  while (::waitpid(pid, status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// "PATH=/bin" gives "PATH"; an entry without "=" is returned whole.
std::string env_name(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The host's environment with the watch's entries in place of same-named ones.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const auto& x : extra) replaced = replaced || env_name(x) == env_name(entry);
    if (!replaced) out.push_back(std::move(entry));
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

// A child ended by a signal gets 128 plus the signal number, as in a shell: SIGKILL, 9, gives 137.
std::int32_t exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::string os_error_description(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

void ProcessStop::request() {
  std::lock_guard lock(mutex_);
  requested_ = true;
  // The test matters because kill with 0 or -1 addresses a whole group of processes or all that
  // may be signalled.
  if (id_ > 0) ::kill(static_cast<pid_t>(id_), SIGKILL);
}

bool ProcessStop::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void ProcessStop::attach(long id) {
  std::lock_guard lock(mutex_);
  id_ = id;
  // Covers a request made before the child existed: it is killed as soon as its pid is known.
  if (requested_) ::kill(static_cast<pid_t>(id_), SIGKILL);
}

void ProcessStop::detach() {
  std::lock_guard lock(mutex_);
  id_ = -1;
}

std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec) {
  return run_process(spec, ProcessWatch{});
}

std::expected<ProcessOutput, ProcessFailure> run_process(const ProcessSpec& spec,
                                                         const ProcessWatch& watch) {
  const bool capture_out = spec.stdout_mode == StdoutMode::capture;
  Pipe out_pipe;
  if (capture_out) {
    auto p = make_pipe();
    if (!p) return std::unexpected(failure(ProcessStage::start, p.error()));
    out_pipe = std::move(*p);
  }
  auto err_pipe = make_pipe();
  if (!err_pipe) return std::unexpected(failure(ProcessStage::start, err_pipe.error()));
  const bool report = watch.report_fd > 2;
  Pipe report_pipe;
  if (report) {
    auto p = make_pipe();
    if (!p) return std::unexpected(failure(ProcessStage::start, p.error()));
    report_pipe = std::move(*p);
  }

  FileActions fa;
  if (!fa.ready) return std::unexpected(failure(ProcessStage::start, ENOMEM));
  int rc = 0;
  if (spec.stdin_mode == StdinMode::null_device) {
    rc = posix_spawn_file_actions_addopen(&fa.actions, 0, "/dev/null", O_RDONLY, 0);
  }
  if (rc == 0) {
    rc = capture_out ? posix_spawn_file_actions_adddup2(&fa.actions, out_pipe.write.get(), 1)
                     : posix_spawn_file_actions_addopen(&fa.actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&fa.actions, err_pipe->write.get(), 2);
  if (rc == 0 && report) {
    rc = posix_spawn_file_actions_adddup2(&fa.actions, report_pipe.write.get(), watch.report_fd);
  }
  if (rc != 0) return std::unexpected(failure(ProcessStage::start, rc));

  std::vector<std::string> env_text;
  std::vector<char*> envp;
  char** env = environ;
  if (!watch.extra_env.empty()) {
    env_text = child_environment(watch.extra_env);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    env = envp.data();
  }

  std::vector<char*> argv;
  argv.reserve(spec.args.size() + 2);
  argv.push_back(const_cast<char*>(spec.program.c_str()));
  for (const auto& a : spec.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn, not posix_spawnp: the path is used exactly as given, a bare
  // name meaning a file in the working directory.
  rc = ::posix_spawn(&pid, spec.program.c_str(), &fa.actions, nullptr, argv.data(), env);
  if (rc != 0) return std::unexpected(failure(ProcessStage::start, rc));
  if (watch.stop) watch.stop->attach(pid);
  out_pipe.write.reset();
  err_pipe->write.reset();
  report_pipe.write.reset();

  ProcessOutput result;
  std::array<pollfd, 3> fds{};
  std::array<std::string*, 3> sinks{&result.out, &result.err, nullptr};
  fds[0] = {capture_out ? out_pipe.read.get() : -1, POLLIN, 0};
  fds[1] = {err_pipe->read.get(), POLLIN, 0};
  fds[2] = {report ? report_pipe.read.get() : -1, POLLIN, 0};
  int read_error = 0;
  std::array<char, 65536> buffer;
  // Both pipes are drained together, so a child filling one never stalls on it.
  while (read_error == 0 && (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0)) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      read_error = errno;
      break;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n > 0) {
        if (i == 2) {
          // The report channel is handed on, not kept.
          if (watch.on_report)
            watch.on_report(std::string_view(buffer.data(), static_cast<size_t>(n)));
        } else {
          sinks[i]->append(buffer.data(), static_cast<size_t>(n));
        }
      } else if (n == 0) {
        fds[i].fd = -1;
      } else if (errno != EINTR && errno != EAGAIN) {
        read_error = errno;
        break;
      }
    }
  }
  // Closing our ends before waiting lets a child still writing end on EPIPE
  // instead of blocking forever when reading failed.
  out_pipe.read.reset();
  err_pipe->read.reset();
  report_pipe.read.reset();

  int status = 0;
  int wait_error = wait_for(pid, &status, watch.stop);
  if (read_error != 0) return std::unexpected(failure(ProcessStage::read, read_error));
  if (wait_error != 0) return std::unexpected(failure(ProcessStage::wait, wait_error));
  result.exit_code = exit_code_of(status);
  return result;
}

}  // namespace lumora::platform
