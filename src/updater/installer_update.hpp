#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/http_client.hpp"
#include "lib/result.hpp"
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
  std::string target;  // e.g. "linux-x86_64"
};

// The arguments that run our installer package without questions for the given mode.
Result<std::vector<std::string>> installer_arguments(const std::string& install_mode);

// Starts the installer in a session of its own, detached from the host, so it outlives
// the host's exit; its folder is removed once it finishes.
Result<void> launch_installer(const std::filesystem::path& installer,
                              const std::vector<std::string>& arguments);

// Our update component: fetches the release manifest, downloads the installer, checks
// its minisign signature and hands over to it.
class Updater {
 public:
  static Result<Updater> build(UpdaterConfig config);

  // A release newer than the running version, or nullopt when there is none.
  Result<std::optional<Release>> check() const;

  // Downloads, verifies, saves to a private file and starts the installer, then calls
  // `exit_process(0)`. Returns only a failure, or success once `exit_process` returned
  // (which the host's own exit never does).
  Result<void> download_and_install(const Release& release, const ExitProcess& exit_process) const;

 private:
  Updater() = default;

  UpdaterConfig config_;
  MinisignPublicKey key_;
  SemVer current_;
  std::vector<std::string> installer_args_;
  std::shared_ptr<HttpClient> http_;
};

}  // namespace lumora::updater
