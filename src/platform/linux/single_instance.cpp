// The Unix-domain socket of the single-instance guard and its hand-over.
#include "platform/single_instance.hpp"

#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace lumora::desktop {
namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno) + " (os error " + std::to_string(errno) +
         ")";
}

Result<sockaddr_un> address_of(const std::filesystem::path& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof(addr.sun_path))
    return fail("单实例套接字路径过长: " + path.string());
  std::memcpy(addr.sun_path, path.c_str(), path.native().size() + 1);
  return addr;
}

void set_timeouts(int fd, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    // send() may take just a part, so the loop goes on with the rest. MSG_NOSIGNAL turns a closed
    // peer into an error instead of a SIGPIPE that would end the process.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// End of stream, a timeout, an error and the limit end the line just as a newline does, and the
// caller gets whatever came before. In forward() a silent owner thus gives an empty string, which
// is not "ok".
std::string read_line(int fd, size_t limit) {
  std::string line;
  char c;
  while (line.size() < limit && ::recv(fd, &c, 1, 0) == 1 && c != '\n') line.push_back(c);
  return line;
}

enum class Handover { taken, nobody_listens, no_answer };

Handover forward(const sockaddr_un& addr, const SecondStart& self) {
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return Handover::no_answer;
  set_timeouts(fd.get(), 5);
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    return errno == ECONNREFUSED || errno == ENOENT ? Handover::nobody_listens
                                                    : Handover::no_answer;
  }
  bool sent = write_all(fd.get(), second_start_line(self));
  return sent && read_line(fd.get(), 16) == "ok" ? Handover::taken : Handover::no_answer;
}

std::filesystem::path socket_path(const std::string& identifier) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = runtime && *runtime == '/'
                                  ? std::filesystem::path(runtime) / identifier
                                  : std::filesystem::temp_directory_path() /
                                        (identifier + "-" + std::to_string(::getuid()));
  return dir / "instance.sock";
}

}  // namespace

struct SingleInstance::State {
  int fd;
  std::filesystem::path path;
  unsigned source = 0;
  std::function<void(const SecondStart&)> on_second_start;
};

Result<std::variant<std::unique_ptr<SingleInstance>, SingleInstance::Forwarded>>
SingleInstance::acquire(const std::string& identifier, const SecondStart& self) {
  auto path = socket_path(identifier);
  auto dir = path.parent_path();
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(system_error("创建单实例目录失败"));
  // Only a private folder of this user may hold the key.
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
      (info.st_mode & 077) != 0) {
    return fail("单实例目录不安全: " + dir.string());
  }
  auto addr = address_of(path);
  if (!addr) return fail(addr.error());

  for (int attempt = 0; attempt < 3; ++attempt) {
    Handover handover = forward(*addr, self);
    if (handover == Handover::taken) return Forwarded{};
    // A live but unresponsive owner keeps its key; this start goes on without one.
    if (handover == Handover::no_answer) return std::unique_ptr<SingleInstance>();
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return fail(system_error("创建单实例套接字失败"));
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) == 0) {
      if (::listen(fd.get(), 8) != 0) return fail(system_error("单实例监听失败"));
      return std::make_unique<SingleInstance>(
          std::make_unique<State>(State{.fd = fd.release(), .path = path}));
    }
    if (errno != EADDRINUSE) return fail(system_error("单实例绑定失败"));
    // Nobody answered on an existing socket: its owner is gone. Take the key over; if
    // another start races us to it, the next round reaches that one instead.
    ::unlink(path.c_str());
  }
  return fail("无法获取单实例锁");
}

SingleInstance::SingleInstance(std::unique_ptr<State> state) : state_(std::move(state)) {}

SingleInstance::~SingleInstance() {
  if (state_->source) g_source_remove(state_->source);
  ::close(state_->fd);
  ::unlink(state_->path.c_str());
}

void SingleInstance::listen(std::function<void(const SecondStart&)> on_second_start) {
  state_->on_second_start = std::move(on_second_start);
  state_->source = g_unix_fd_add(
      state_->fd, G_IO_IN,
      [](gint fd, GIOCondition, gpointer data) -> gboolean {
        auto* state = static_cast<State*>(data);
        Fd client(::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC));
        if (client.get() < 0) return G_SOURCE_CONTINUE;
        set_timeouts(client.get(), 2);
        std::string line = read_line(client.get(), 1 << 20);
        write_all(client.get(), "ok\n");
        if (state->on_second_start) state->on_second_start(parse_second_start(line));
        return G_SOURCE_CONTINUE;
      },
      state_.get());
}

}  // namespace lumora::desktop
