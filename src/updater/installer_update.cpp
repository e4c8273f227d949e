#include "updater/installer_update.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "lib/url_policy.hpp"

extern char** environ;

namespace lumora::updater {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProductPackage = "lumora-desktop";

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

bool is_success(long status) { return status >= 200 && status <= 299; }

std::optional<std::string> header_value(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (std::ranges::equal(key, name, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return std::nullopt;
}

// Removes the private download folder unless the installer took it over.
class PrivateDir {
 public:
  static Result<PrivateDir> create() {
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
    return PrivateDir(pattern);
  }
  PrivateDir(PrivateDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  PrivateDir& operator=(PrivateDir&&) = delete;
  ~PrivateDir() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  void hand_over() { path_.clear(); }

 private:
  explicit PrivateDir(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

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

// The shell's own PATH search, done before the host leaves so a missing program is reported.
bool on_path(std::string_view program) {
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

}  // namespace

Result<std::vector<std::string>> installer_arguments(const std::string& install_mode) {
  if (install_mode == "passive") return std::vector<std::string>{"--passive"};
  if (install_mode == "quiet") return std::vector<std::string>{"--quiet"};
  if (install_mode == "basicUi") return std::vector<std::string>{};
  return fail("不支持的安装模式 " + install_mode);
}

std::vector<std::string> deb_install_command(const fs::path& package) {
  // apt takes an argument with a slash that ends in .deb as a file to install; -y since
  // the consent was given to pkexec and nobody reads apt's own question.
  return {"pkexec", "apt-get", "install", "-y", package.string()};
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

Result<void> check_update_address(std::string_view url, bool https_only) {
  if (!url.starts_with("https://") && !url.starts_with("http://"))
    return fail("地址无效 " + std::string(url));
  if (https_only && !is_https_or_loopback(url))
    return fail("地址必须使用 https: " + std::string(url));
  return {};
}

Result<void> check_trusted_comment(std::string_view comment, const Release& release,
                                   std::string_view target, const SemVer& current) {
  std::string expected = std::string(kProductPackage) + " " +
                         std::string(strip_leading_v(release.version)) + " " + std::string(target);
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start <= comment.size();) {
    std::size_t space = comment.find(' ', start);
    if (space == std::string_view::npos) space = comment.size();
    words.push_back(comment.substr(start, space - start));
    start = space + 1;
  }
  std::optional<SemVer> signed_version;
  if (words.size() == 3) {
    if (auto parsed = parse_semver(words[1])) signed_version = std::move(*parsed);
  }
  if (!signed_version || words[0] != kProductPackage || words[2] != target ||
      compare_semver(*signed_version, release.semver) != 0) {
    return fail("安装包签名的可信注释不符: \"" + std::string(comment) + "\"，应为 \"" + expected +
                "\"");
  }
  if (compare_semver(*signed_version, current) <= 0) {
    return fail("安装包版本 " + std::string(words[1]) + " 不高于当前版本，拒绝回退");
  }
  return {};
}

Result<Updater> Updater::build(UpdaterConfig config) {
  if (config.endpoints.empty()) return fail("未配置更新地址");
  for (const auto& endpoint : config.endpoints) {
    if (auto allowed = check_update_address(endpoint, config.https_only); !allowed) {
      return fail("更新" + allowed.error());
    }
  }
  Updater updater;
  auto key = decode_public_key_setting(config.pubkey);
  if (!key) return fail(key.error());
  updater.key_ = *key;
  auto current = parse_semver(config.current_version);
  if (!current) return fail("当前" + current.error());
  updater.current_ = std::move(*current);
  auto args = installer_arguments(config.install_mode);
  if (!args) return fail(args.error());
  updater.installer_args_ = std::move(*args);
  auto http = HttpClient::create({.total_timeout = std::chrono::milliseconds(0)});
  if (!http) return fail("创建 HTTP 客户端失败: " + http.error());
  updater.http_ = std::move(*http);
  updater.config_ = std::move(config);
  return updater;
}

Result<std::optional<Release>> Updater::check() const {
  std::string last_error;
  for (const auto& endpoint : config_.endpoints) {
    HttpRequest request;
    request.url = endpoint;
    request.headers = {{"Accept", "application/json"}};
    request.https_only = config_.https_only && !is_loopback_http(endpoint);
    auto response = http_->send(request);
    if (!response) {
      last_error = "请求更新清单失败: " + response.error();
      continue;
    }
    if (!is_success(response->status)) {
      last_error = "请求更新清单失败: 服务器返回状态 " + std::to_string(response->status);
      continue;
    }
    auto release = parse_release_manifest(response->body, config_.target);
    if (!release) return fail(release.error());
    if (compare_semver(release->semver, current_) <= 0) return std::optional<Release>();
    return std::optional<Release>(std::move(*release));
  }
  return fail(last_error);
}

Result<void> Updater::can_hand_over() const {
  if (config_.install_kind == InstallKind::deb && !on_path("pkexec")) {
    return fail("未找到 pkexec，无法把更新交给系统的软件包安装程序");
  }
  return {};
}

Result<std::string> Updater::download(const Release& release, const Progress& progress) const {
  // Nothing is downloaded that no installer here could install.
  if (auto ready = can_hand_over(); !ready) return fail(ready.error());
  // The signature guards the bytes; the scheme check keeps the download off local files.
  if (auto allowed = check_update_address(release.url, config_.https_only); !allowed) {
    return fail("下载安装包失败: 下载" + allowed.error());
  }
  HttpRequest request;
  request.url = release.url;
  request.headers = {{"Accept", "application/octet-stream"}};
  request.https_only = config_.https_only && !is_loopback_http(release.url);
  request.max_body_bytes = config_.max_download_bytes;
  request.on_body = progress;
  auto response = http_->send(request);
  if (!response) return fail("下载安装包失败: " + response.error());
  if (!is_success(response->status)) {
    return fail("下载安装包失败: 服务器返回状态 " + std::to_string(response->status));
  }
  if (auto length = header_value(response->headers, "Content-Length")) {
    if (*length != std::to_string(response->body.size())) {
      return fail("下载安装包不完整: 收到 " + std::to_string(response->body.size()) +
                  " 字节，应为 " + *length + " 字节");
    }
  }
  if (response->body.empty()) return fail("下载安装包失败: 安装包为空");

  // Verified in memory first: nothing unverified ever reaches the disk as an executable.
  auto comment = verify_release_signature(key_, response->body, release.signature);
  if (!comment) return fail(comment.error());
  // A genuine but older installer offered as this release would roll the program back.
  if (auto meant = check_trusted_comment(*comment, release, config_.target, current_); !meant) {
    return fail(meant.error());
  }
  return std::move(response->body);
}

Result<void> Updater::install(const std::string& verified, const ExitProcess& exit_process) const {
  if (auto ready = can_hand_over(); !ready) return ready;
  auto dir = PrivateDir::create();
  if (!dir) return fail(dir.error());
  if (config_.install_kind == InstallKind::deb) {
    fs::path package = dir->path() / "lumora-desktop-update.deb";
    if (auto saved = write_private_file(package, verified); !saved) return saved;
    if (auto started = launch_handover(dir->path(), deb_install_command(package)); !started) {
      return started;
    }
  } else {
    fs::path installer = dir->path() / "lumora-desktop-installer";
    if (auto saved = write_private_file(installer, verified); !saved) return saved;
    if (auto started = launch_installer(installer, installer_args_); !started) return started;
  }
  dir->hand_over();  // the installer's wrapper removes the folder when it is done
  if (exit_process) exit_process(0);
  return {};
}

Result<void> Updater::download_and_install(const Release& release,
                                           const ExitProcess& exit_process) const {
  auto verified = download(release);
  if (!verified) return fail(verified.error());
  return install(*verified, exit_process);
}

}  // namespace lumora::updater
