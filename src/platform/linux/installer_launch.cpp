// The installer hand-over on Linux: a private folder from which programs may run, and the
// installer started in a session of its own through a small wrapper that removes the
// folder once the installer is done.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/installer.hpp"

extern char** environ;

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

struct SpawnActionsDeleter {
  void operator()(posix_spawn_file_actions_t* a) const { posix_spawn_file_actions_destroy(a); }
};
struct SpawnAttrDeleter {
  void operator()(posix_spawnattr_t* a) const { posix_spawnattr_destroy(a); }
};

// Runs the command, then removes the private folder; the paths travel as arguments, never
// as script text.
constexpr const char* kInstallerWrapper =
    "folder=$1; shift; \"$@\"; status=$?; rm -rf -- \"$folder\"; exit $status";

}  // namespace

Result<fs::path> create_private_folder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) return fail("创建临时目录失败: " + ec.message());
  // Where /tmp is mounted noexec the installer could not start from there; the user's
  // cache folder can run programs.
  if (struct statvfs info; ::statvfs(base.c_str(), &info) == 0 && (info.f_flag & ST_NOEXEC)) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache) {
      base = fs::path(cache) / "lumora-desktop";
    } else if (home && *home) {
      base = fs::path(home) / ".cache" / "lumora-desktop";
    }
    fs::create_directories(base, ec);
    if (ec) return fail("创建临时目录失败: " + ec.message());
  }
  // mkdtemp picks an unpredictable name and creates the folder with mode 0700.
  std::string pattern = (base / "lumora-update-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return fail("创建临时目录失败: " + errno_text(errno));
  return fs::path(pattern);
}

Result<void> write_private_file(const fs::path& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return fail("保存安装包失败: " + errno_text(errno));
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = errno;
      ::close(fd);
      return fail("保存安装包失败: " + errno_text(err));
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return fail("保存安装包失败: " + errno_text(errno));
  return {};
}

std::string installer_file_name() { return "lumora-desktop-installer"; }

Result<std::vector<std::string>> installer_arguments(const std::string& install_mode) {
  if (install_mode == "passive") return std::vector<std::string>{"--passive"};
  if (install_mode == "quiet") return std::vector<std::string>{"--quiet"};
  if (install_mode == "basicUi") return std::vector<std::string>{};
  return fail("不支持的安装模式 " + install_mode);
}

bool program_on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t colon = dirs.find(':', start);
    if (colon == std::string_view::npos) colon = dirs.size();
    fs::path dir(std::string(dirs.substr(start, colon - start)));
    if (dir.empty()) dir = ".";
    if (::access((dir / program).c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

Result<void> launch_installer(const fs::path& installer,
                              const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {installer.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return launch_handover(installer.parent_path(), command);
}

Result<void> launch_handover(const fs::path& folder, const std::vector<std::string>& command) {
  std::vector<std::string> argv_text = {"/bin/sh", "-c", kInstallerWrapper, "lumora-installer",
                                        folder.string()};
  argv_text.insert(argv_text.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (auto& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions_storage;
  if (int rc = posix_spawn_file_actions_init(&actions_storage); rc != 0) {
    return fail("启动安装程序失败: " + errno_text(rc));
  }
  std::unique_ptr<posix_spawn_file_actions_t, SpawnActionsDeleter> actions(&actions_storage);
  posix_spawnattr_t attr_storage;
  if (int rc = posix_spawnattr_init(&attr_storage); rc != 0) {
    return fail("启动安装程序失败: " + errno_text(rc));
  }
  std::unique_ptr<posix_spawnattr_t, SpawnAttrDeleter> attr(&attr_storage);

  // The installer must not keep the host's terminal, pipes or sockets (the single-instance
  // socket among them) alive after the host is gone.
  int rc = posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  if (rc == 0) rc = posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0);
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  // A session of its own, so signals to the host's process group do not reach it; and
  // default signal handling, since an inherited blocked or ignored SIGCHLD or SIGPIPE would
  // break the installer's own shell pipelines.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  if (rc == 0) rc = posix_spawnattr_setsigmask(attr.get(), &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(attr.get(), &all);
  if (rc == 0) {
    rc = posix_spawnattr_setflags(
        attr.get(), POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  if (rc != 0) return fail("启动安装程序失败: " + errno_text(rc));

  pid_t pid = 0;
  rc = posix_spawn(&pid, argv[0], actions.get(), attr.get(), argv.data(), environ);
  if (rc != 0) return fail("启动安装程序失败: " + errno_text(rc));
  return {};
}

}  // namespace lumora::platform
