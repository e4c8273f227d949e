// Downloading the release, verifying its signature and handing it to the installer.
#include "updater/installer_update.hpp"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "lib/url_policy.hpp"

namespace lumora::updater {
namespace {

namespace fs = std::filesystem;

// The first word a signature's trusted comment must carry; check_trusted_comment refuses one made
// for any other product.
constexpr std::string_view kProductPackage = "lumora-desktop";

bool is_success(long status) { return status >= 200 && status <= 299; }

// HTTP header names are case-insensitive, so "content-length" must match "Content-Length". The
// first match wins. The casts matter because tolower is undefined for a negative char.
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
    auto path = platform::create_private_folder();
    if (!path) return fail(path.error());
    return PrivateDir(std::move(*path));
  }
  // A moved-from path has an unspecified value, so the source is cleared by hand; otherwise its
  // destructor could delete the folder the new owner is still using.
  PrivateDir(PrivateDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  PrivateDir& operator=(PrivateDir&&) = delete;
  // An empty path means that nothing is owned. The error_code overload keeps a failed removal from
  // throwing out of the destructor.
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

}  // namespace

std::vector<std::string> deb_install_command(const fs::path& package) {
  // apt takes an argument with a slash that ends in .deb as a file to install; -y since
  // the consent was given to pkexec and nobody reads apt's own question.
  return {"pkexec", "apt-get", "install", "-y", package.string()};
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
  // The `<=` lets a trailing space produce one last empty word, and doubled spaces produce empty
  // words too. "lumora-desktop 1.2.0 linux-x86_64" gives three words; the same text with a space
  // at the end gives four and is refused below.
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
  // A set signed_version implies exactly three words, so this test must stay first: it guards
  // words[0] and words[2]. Versions are compared as parsed values; `expected` serves the message
  // only.
  if (!signed_version || words[0] != kProductPackage || words[2] != target ||
      compare_semver(*signed_version, release.semver) != 0) {
    return fail("安装包签名的可信注释不符: \"" + std::string(comment) + "\"，应为 \"" + expected +
                "\"");
  }
  // Equality is refused as well: with 1.2.0 running, a signature for 1.2.0 does not pass.
  if (compare_semver(*signed_version, current) <= 0) {
    return fail("安装包版本 " + std::string(words[1]) + " 不高于当前版本，拒绝回退");
  }
  return {};
}

// Every endpoint, the key, the version and the install mode are checked here, so a bad setting
// fails before any request is sent. One bad endpoint fails the whole build, even if an earlier one
// would have answered.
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
  // Moved last, because the steps above still read from config.
  updater.config_ = std::move(config);
  return updater;
}

// Only a failed request or a status outside 200-299 moves on to the next endpoint. If the first
// answers 404 and the second answers 200 with a broken manifest, the manifest error is returned
// and a third is never asked. When all fail, the caller sees the last endpoint's error; build()
// guarantees there is at least one.
Result<std::optional<Release>> Updater::check() const {
  std::string last_error;
  for (const auto& endpoint : config_.endpoints) {
    HttpRequest request;
    request.url = endpoint;
    request.headers = {{"Accept", "application/json"}};
    // A loopback http endpoint passes check_update_address even under https_only, so the request
    // must not insist on https for it.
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
    // Being up to date is a success holding an empty optional, so callers have to test the Result
    // and then the optional.
    if (compare_semver(release->semver, current_) <= 0) return std::optional<Release>();
    return std::optional<Release>(std::move(*release));
  }
  return fail(last_error);
}

// Only the Debian route needs pkexec. Both download() and install() ask, since they can be called
// separately and pkexec may disappear in between.
Result<void> Updater::can_hand_over() const {
  if (config_.install_kind == InstallKind::deb && !platform::program_on_path("pkexec")) {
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
  // Compared as text with the received size: a header of "1000" with 400 bytes received is
  // reported as incomplete. A response without the header skips this test and relies on the
  // signature check.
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
  // A member is not moved implicitly on return; without std::move the whole installer would be
  // copied.
  return std::move(response->body);
}

// Precondition: the bytes come from download(), because the signature is checked there and not
// again here. Each early return after the folder is created lets PrivateDir delete it, along with
// any file already saved.
Result<void> Updater::install(const std::string& verified, const ExitProcess& exit_process) const {
  if (auto ready = can_hand_over(); !ready) return ready;
  auto dir = PrivateDir::create();
  if (!dir) return fail(dir.error());
  if (config_.install_kind == InstallKind::deb) {
    fs::path package = dir->path() / "lumora-desktop-update.deb";
    if (auto saved = platform::write_private_file(package, verified); !saved) return saved;
    if (auto started = launch_handover(dir->path(), deb_install_command(package)); !started) {
      return started;
    }
  } else {
    fs::path installer = dir->path() / platform::installer_file_name();
    if (auto saved = platform::write_private_file(installer, verified); !saved) return saved;
    if (auto started = launch_installer(installer, installer_args_); !started) return started;
  }
  // Must follow a successful start, or a failed one would leave the folder behind. It must also
  // precede exit_process: if that returns, the destructor would otherwise delete the folder while
  // the installer still needs it.
  dir->hand_over();  // the installer's wrapper removes the folder when it is done
  // Calling an empty std::function throws, so a host that passes none just gets the success
  // result.
  if (exit_process) exit_process(0);
  return {};
}

// Runs without progress reports and stops at the first failure, so install() only sees bytes that
// download() accepted.
Result<void> Updater::download_and_install(const Release& release,
                                           const ExitProcess& exit_process) const {
  auto verified = download(release);
  if (!verified) return fail(verified.error());
  return install(*verified, exit_process);
}

}  // namespace lumora::updater
