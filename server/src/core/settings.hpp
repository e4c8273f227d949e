#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/result.hpp"

namespace lumora::platform {

// How expensive password hashing is. `fast` exists for the test suites only.
enum class HashCost { Interactive, Fast };

struct Settings {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::filesystem::path data_dir;
  std::filesystem::path releases_dir;
  // Demo accounts, new accounts and password resets start with this password.
  std::string initial_password;
  bool initial_password_is_default = true;
  HashCost hash_cost = HashCost::Interactive;
  std::int64_t token_ttl_seconds = 7 * 24 * 3600;
  std::int64_t reset_code_ttl_seconds = 10 * 60;
  std::int64_t reset_code_interval_seconds = 60;
  int login_max_failures = 5;
  std::int64_t login_lock_seconds = 15 * 60;
  std::size_t upload_max_bytes = 5 * 1024 * 1024;
  // Media uploads of customers (`/api/upload`): pictures, audio and video.
  std::size_t media_upload_max_bytes = 200 * 1024 * 1024;
  // Origins of the OpenAI-compatible AI providers (no trailing slash).
  std::string tencent_origin;
  std::string alibaba_origin;
  std::string volcano_origin;
  // ffmpeg for the AI-generated mark on videos (a PATH search when it has no slash).
  std::string ffmpeg = "ffmpeg";
  // A font with CJK glyphs for the mark's text.
  std::filesystem::path badge_font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  // Longest ffmpeg run for a clip composition and for a voice-over merge; the merge
  // stays under the web client's own 300-second wait.
  std::int64_t compose_time_limit_seconds = 600;
  std::int64_t voice_merge_time_limit_seconds = 285;
  bool dev_outbox = false;
  // Interval between a clone job's state reads at the provider; unset keeps the providers' own.
  std::optional<std::chrono::milliseconds> clone_poll_interval;
  // cpp-httplib keeps one thread per open connection, so this bounds concurrent clients.
  int worker_threads = 32;

  std::filesystem::path database_path() const { return data_dir / "platform.db"; }
  std::filesystem::path uploads_dir() const { return data_dir / "uploads"; }
  // The secret that seals provider keys at rest; created at first start, mode 0600.
  std::filesystem::path provider_key_file() const { return data_dir / "provider-keys.key"; }
};

// Reads the command line (`--listen HOST:PORT`, `--data-dir DIR`) and the
// LUMORA_* environment variables.
Result<Settings> load_settings(const std::vector<std::string>& args);

std::string usage_text();

}  // namespace lumora::platform
