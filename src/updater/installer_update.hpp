// The verified update path: download, signature check and installer start.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/http_client.hpp"
#include "lib/result.hpp"
#include "platform/installer.hpp"
#include "updater/install_kind.hpp"
#include "updater/manifest.hpp"
#include "updater/minisign.hpp"
#include "updater/version.hpp"

namespace lumora::updater {

// Ends the host with the given status; the host passes its own way of leaving the loop.
using ExitProcess = std::function<void(int status)>;

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // tried in order; the first answer decides
  std::string pubkey;                  // base64 of the minisign public-key text
  std::string install_mode = "passive";
  std::string current_version;
  std::string target;  // manifest entry, e.g. "linux-x86_64" or "linux-x86_64-deb"
  InstallKind install_kind = InstallKind::per_user;
  bool https_only = false;             // manifest and installer over https (loopback aside)
  std::size_t max_download_bytes = 0;  // a larger installer is refused; 0: no limit
};

// Where the updater may fetch from: with `https_only`, https or loopback addresses only;
// otherwise http as well. Never a local file or another scheme.
Result<void> check_update_address(std::string_view url, bool https_only);

// A signature is only good for the release it was made for: its trusted comment must read
// "lumora-desktop <version> <target>" with the manifest's version, newer than the running one.
Result<void> check_trusted_comment(std::string_view comment, const Release& release,
                                   std::string_view target, const SemVer& current);

// The installer's arguments and its start are the platform's.
using platform::installer_arguments;
using platform::launch_handover;
using platform::launch_installer;

// The system's package installer for a verified Debian package: pkexec asks for an
// administrator's consent, then apt installs the file and what it depends on.
std::vector<std::string> deb_install_command(const std::filesystem::path& package);

// Our update component: fetches the release manifest, downloads the installer, checks
// its minisign signature and hands over to it.
class Updater {
 public:
  static Result<Updater> build(UpdaterConfig config);

  // A release newer than the running version, or nullopt when there is none.
  Result<std::optional<Release>> check() const;

  // Downloads the installer and verifies it in memory: the bytes that may be installed.
  using Progress = std::function<void(std::size_t piece, std::size_t total)>;
  Result<std::string> download(const Release& release, const Progress& progress = {}) const;

  // Saves verified installer bytes to a private file and starts the installer (for a Debian
  // install, hands the package to the system's package installer), then calls
  // `exit_process(0)`. Returns only a failure, or success once `exit_process` returned
  // (which the host's own exit never does).
  Result<void> install(const std::string& verified, const ExitProcess& exit_process) const;

  Result<void> download_and_install(const Release& release, const ExitProcess& exit_process) const;

 private:
  Updater() = default;
  Result<void> can_hand_over() const;

  UpdaterConfig config_;
  MinisignPublicKey key_;
  SemVer current_;
  std::vector<std::string> installer_args_;
  std::shared_ptr<HttpClient> http_;
};

}  // namespace lumora::updater
