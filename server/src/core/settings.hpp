// The server's settings: listen address, data folder, limits, origins, passwords.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
  // Demo accounts, new accounts and password resets start with this password. Empty until the
  // operator sets one; the app then takes the one it generated for this data folder.
  std::string initial_password;
  bool initial_password_is_default = true;
  // The seeded administrator's password (LUMORA_ADMIN_PASSWORD): never the initial password,
  // which agents can read. Empty: one is generated for the data folder at first start.
  std::string admin_password;
  HashCost hash_cost = HashCost::Interactive;
  // Development mode: fast hashing allowed, reset codes in the development outbox.
  bool dev_mode = false;
  std::int64_t token_ttl_seconds = 7 * 24 * 3600;
  std::int64_t reset_code_ttl_seconds = 5 * 60;
  // Wrong reset codes a day per account, across codes.
  int reset_max_failures_per_day = 10;
  // Wrong reset codes per client address within a short window: many people share one address
  // (a NAT, a proxy), so one guesser there must not lock them out for the day.
  int reset_max_failures_per_address = 10;
  std::int64_t reset_address_window_seconds = 10 * 60;
  std::int64_t reset_code_interval_seconds = 60;
  int login_max_failures = 5;
  std::int64_t login_lock_seconds = 15 * 60;
  // Small uploads (the service QR code).
  std::size_t upload_max_bytes = 5 * 1024 * 1024;
  // Largest body of an ordinary route, refused before it is read: above the largest JSON a
  // page sends (materials with inline pictures up to 8 MB).
  std::size_t body_max_bytes = 9 * 1024 * 1024;
  // Media uploads of customers (`/api/upload`): pictures, audio and video.
  std::size_t media_upload_max_bytes = 200 * 1024 * 1024;
  // All of one user's stored files together.
  std::int64_t user_quota_bytes = 2LL * 1024 * 1024 * 1024;
  // Origins of the OpenAI-compatible AI providers (no trailing slash).
  std::string tencent_origin;
  std::string alibaba_origin;
  std::string volcano_origin;
  // Prices of AI models in yuan, for the usage statistics: per 1000 input and output tokens
  // and per call (pictures). Defaults for the models the server uses; LUMORA_AI_PRICES
  // replaces named models.
  struct ModelPrice {
    double input_per_1k = 0;
    double output_per_1k = 0;
    double per_call = 0;
  };
  std::map<std::string, ModelPrice, std::less<>> ai_prices;
  // ffmpeg for the AI-generated mark on videos (a PATH search when it has no slash).
  std::string ffmpeg = "ffmpeg";
  // A font with CJK glyphs for the mark's text.
  std::filesystem::path badge_font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  // Longest ffmpeg run for a clip composition and for a voice-over merge; the merge
  // stays under the web client's own 300-second wait.
  std::int64_t compose_time_limit_seconds = 600;
  std::int64_t voice_merge_time_limit_seconds = 285;
  // Where password reset codes go, as the reset page tells its reader. There is no SMS
  // gateway: the code goes to this server's log, for the operator to pass on.
  std::string reset_code_notice =
      "本平台未接入短信网关，验证码不会发送到手机。请联系平台运营方或您的服务代理商获取验证码。";
  // Same as dev_mode: the outbox route exists only in development mode.
  bool dev_outbox = false;
  // Host names a request may carry besides the listening address and localhost
  // (the host of LUMORA_PUBLIC_ORIGIN).
  std::vector<std::string> public_hosts;
  // LUMORA_PUBLIC_ORIGIN without a trailing slash: links handed to people and phones outside this
  // machine (short links, authorisation QR codes) start with it. Empty: the address the request
  // was sent to.
  std::string public_origin;
  // Interval between a clone job's state reads at the provider; unset keeps the providers' own.
  std::optional<std::chrono::milliseconds> clone_poll_interval;
  // Threads that run handlers; a request reaches one only once it has fully arrived.
  int worker_threads = 32;
  // How long a claim on a unit of background work holds without renewal: after this another
  // runner on the same database takes over the work of one that died.
  std::chrono::seconds lease_ttl{300};
  // The write-ahead log: cut back to this size whenever it is emptied, and copied into the
  // database and emptied every interval (0: never) so that readers cannot let it grow for good.
  std::int64_t wal_limit_bytes = 64LL * 1024 * 1024;
  std::chrono::seconds checkpoint_interval{10};
  // Limits of the HTTP layer, so that slow or idle connections cannot hold the server.
  struct HttpLimits {
    // From a request's first byte to the end of its headers.
    std::chrono::milliseconds header_deadline{10000};
    // A body may take this long plus its length at the minimum rate.
    std::chrono::milliseconds body_deadline{10000};
    std::int64_t body_min_bytes_per_second = 16 * 1024;
    // A kept-alive connection waiting for its next request.
    std::chrono::milliseconds idle_timeout{5000};
    // Each write of an answer to a client that does not read.
    std::chrono::milliseconds write_timeout{30000};
    int max_connections = 1024;
    int max_connections_per_client = 256;
  } http;

  // Comment safety limits of one platform account; LUMORA_COMMENT_LIMITS overrides them.
  struct CommentLimit {
    std::string platform;
    int per_hour = 0;
    int per_day = 0;
  };
  std::vector<CommentLimit> comment_limits = {
      {"douyin", 10, 60}, {"kuaishou", 10, 60}, {"xiaohongshu", 6, 40}};
  // An account stops sending while its failure rate over 24 hours is at least the threshold,
  // once it has made at least the minimum number of sends in that time.
  double comment_breaker_threshold = 0.5;
  int comment_breaker_min_sends = 5;
  // How often the comment-task and acquisition schedulers look for work, and how long a
  // running acquisition task takes per lead on the demonstration platform.
  std::chrono::seconds leads_tick{60};
  std::chrono::seconds lead_collect_pace{600};
  // Contacted candidates who have not answered after this long are marked expired.
  std::chrono::hours recruit_expire{48};

  // Live forwarding codes one user may hold (LUMORA_SHARE_CODE_LIMIT).
  int share_code_limit = 500;
  // Hosts a forwarding code may send its scanners to, each with its subdomains: the short-video
  // platforms' own (LUMORA_SHARE_TARGET_HOSTS).
  std::vector<std::string> share_target_hosts = {"douyin.com",   "iesdouyin.com",
                                                 "kuaishou.com", "xiaohongshu.com",
                                                 "xhslink.com",  "weixin.qq.com"};

  std::filesystem::path database_path() const { return data_dir / "platform.db"; }
  std::filesystem::path uploads_dir() const { return data_dir / "uploads"; }
  // The secret that seals provider keys at rest; created at first start, mode 0600.
  std::filesystem::path provider_key_file() const { return data_dir / "provider-keys.key"; }
};

// Reads the command line (`--listen HOST:PORT`, `--data-dir DIR`) and the
// LUMORA_* environment variables.
Result<Settings> load_settings(const std::vector<std::string>& args);

std::string usage_text();

// The lower-case host of an http(s) origin ("https://Example.com:8443/x" → "example.com").
std::optional<std::string> origin_host(std::string_view origin);

}  // namespace lumora::platform
