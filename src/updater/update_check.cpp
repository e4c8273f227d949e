// The start-up update check: settings, version compare and the log lines to the page.
#include "updater/update_check.hpp"

#include <nlohmann/json.hpp>
#include <system_error>
#include <thread>

#include "lib/build_settings.hpp"
#include "lib/url_policy.hpp"
#include "lib/utf8.hpp"

namespace lumora::updater {

void emit_update_log(const EmitUpdateLog& emit, UpdateLogLevel level, std::string_view message) {
  if (!emit) return;
  std::string line = level == UpdateLogLevel::info ? "[INFO] " : "[WARN] ";
  line += message;
  try {
    emit(line);
  } catch (...) {
    // Nobody may be listening yet; the message is simply lost.
  }
}

UpdateSettings update_settings(const EnvReader& env) {
  return update_settings(env, settings::kReleaseBuild);
}

UpdateSettings update_settings(const EnvReader& env, bool release_build) {
  UpdateSettings settings{
      .endpoint = settings::kUpdateEndpoint,
      .public_key = settings::kUpdatePublicKey,
      .install_mode = "passive",
      .current_version = settings::kVersion,
      .target = current_target(),
      .install_kind = current_install_kind(),
      .https_only = release_build,
      .max_download_bytes = static_cast<std::size_t>(settings::kUpdateMaxBytes),
  };
  // The trust anchor of a shipped program cannot be swapped from outside.
  if (release_build) return settings;
  if (auto endpoint = env("LUMORA_UPDATE_ENDPOINT"); endpoint && !endpoint->empty()) {
    settings.endpoint = *endpoint;
  }
  if (auto key = env("LUMORA_UPDATE_PUBKEY"); key && !key->empty()) settings.public_key = *key;
  return settings;
}

void check_for_update(const UpdateContext& context) {
  const auto& settings = context.settings;
  if (auto allowed = check_update_address(settings.endpoint, settings.https_only); !allowed) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "初始化更新器失败: 更新" + allowed.error());
    return;
  }
  // A client of its own with no overall time limit, and no headers of ours.
  auto client = HttpClient::create({.total_timeout = std::chrono::milliseconds(0)});
  if (!client) return;
  HttpRequest request;
  request.url = settings.endpoint;
  // The flag is lifted for an endpoint that is_loopback_http accepts, so settings that demand
  // https still allow a plain http server on the same machine.
  request.https_only = settings.https_only && !is_loopback_http(settings.endpoint);
  auto receipt = (*client)->receive(request);
  // Unreachable server or a non-success answer: silent, the next start tries again.
  if (!receipt || receipt->response.status < 200 || receipt->response.status > 299) return;
  // Here a success status arrived but the body did not, so the failure is logged, unlike the
  // silent cases above.
  if (receipt->body_error) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "读取版本信息失败");
    return;
  }
  const std::string& body = receipt->response.body;
  // With false as its last argument, parse returns a discarded value on bad JSON instead of
  // throwing. Bad JSON and a document without a version therefore end in the same warning.
  auto document = nlohmann::json::parse(to_utf8_lossy(body), nullptr, false);
  auto remote = document.is_discarded() ? std::nullopt : find_remote_version(document);
  if (!remote) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "版本信息格式无效");
    return;
  }
  std::string remote_version(strip_leading_v(*remote));
  // Compares number lists, not text: "1.10.0" against "1.9.3" is newer because 10 > 9 at the
  // second part. An equal or older version ends the check without a log line.
  if (!is_newer(version_parts(remote_version), version_parts(settings.current_version))) return;
  emit_update_log(context.emit, UpdateLogLevel::info,
                  "发现新版本 " + remote_version + "，开始更新");
  run_installer_update(context);
}

UpdaterConfig updater_config(const UpdateSettings& settings) {
  return {
      .endpoints = {settings.endpoint},
      .pubkey = settings.public_key,
      .install_mode = settings.install_mode,
      .current_version = settings.current_version,
      .target = update_target(settings.target, settings.install_kind),
      .install_kind = settings.install_kind,
      .https_only = settings.https_only,
      .max_download_bytes = settings.max_download_bytes,
  };
}

void run_installer_update(const UpdateContext& context) {
  auto updater = Updater::build(updater_config(context.settings));
  if (!updater) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "初始化更新器失败: " + updater.error());
    return;
  }
  auto release = updater->check();
  if (!release) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "检查更新失败: " + release.error());
    return;
  }
  // The updater makes its own decision, so it can report no release although the looser number
  // comparison in check_for_update said there was one. That is why this case is logged and not
  // treated as impossible.
  if (!*release) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "版本服务已返回最新版，无需更新");
    return;
  }
  if (auto installed = updater->download_and_install(**release, context.exit_process); !installed) {
    emit_update_log(context.emit, UpdateLogLevel::warn, "更新失败: " + installed.error());
  }
}

void start_update_check(EmitUpdateLog emit, ExitProcess exit_process) {
  UpdateContext context{
      .settings = update_settings(read_process_env),
      .emit = std::move(emit),
      .exit_process = std::move(exit_process),
  };
  try {
    // The context moves into the closure, so the settings and callbacks live as long as the check
    // does, even after start_update_check has returned.
    std::thread([context = std::move(context)] {
      // Nothing may escape a detached task; its failures never reach the host.
      try {
        check_for_update(context);
      } catch (...) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread for the check: this start goes without it, the next one tries again.
  }
}

}  // namespace lumora::updater
