// The start-up update check and the log lines it sends to the page.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "lib/app_state.hpp"
#include "updater/installer_update.hpp"

namespace lumora::updater {

// Sends one "desktop:update-log" line to every page; callable from any thread. The host
// turns the line into the event's JSON string payload.
using EmitUpdateLog = std::function<void(const std::string& line)>;

enum class UpdateLogLevel { info, warn };

// Formats "[INFO] …" / "[WARN] …" and sends it; a failed send is ignored.
void emit_update_log(const EmitUpdateLog& emit, UpdateLogLevel level, std::string_view message);

struct UpdateSettings {
  std::string endpoint;    // the version endpoint; also the update component's only endpoint
  std::string public_key;  // base64 minisign public-key text
  std::string install_mode = "passive";
  std::string current_version;                       // this build's version
  std::string target;                                // e.g. "linux-x86_64"
  InstallKind install_kind = InstallKind::per_user;  // a Debian install updates from "<target>-deb"
  bool https_only = false;                           // no plain http beyond loopback
  std::size_t max_download_bytes = 0;
};

// The build's settings. In a release build they are final, and only https (or loopback)
// is spoken. In other builds LUMORA_UPDATE_ENDPOINT and LUMORA_UPDATE_PUBKEY, when set and
// not empty, replace the endpoint and the key (used by tests and staging servers).
UpdateSettings update_settings(const EnvReader& env, bool release_build);
UpdateSettings update_settings(const EnvReader& env);

// The update component's settings for these update settings.
UpdaterConfig updater_config(const UpdateSettings& settings);

// What the update task holds instead of the framework's application handle.
struct UpdateContext {
  UpdateSettings settings;
  EmitUpdateLog emit;
  ExitProcess exit_process;
};

// One pass of the start-up check; runs to its end on the calling thread.
void check_for_update(const UpdateContext& context);

// Hands over to the update component once the check found a newer version.
void run_installer_update(const UpdateContext& context);

// Called by the setup hook: starts the detached check and returns at once.
void start_update_check(EmitUpdateLog emit, ExitProcess exit_process);

}  // namespace lumora::updater
