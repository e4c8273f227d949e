// Reading the server's settings from the environment, with defaults and checks.
#include "core/settings.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/build_config.hpp"

namespace lumora::platform {
namespace {

// Builds the server's Settings from command-line arguments, environment variables and built-in
// defaults, and stops at the first invalid value with a message for the operator. load_settings
// drives it: arguments come first because the data folder feeds a later default, then development
// mode, which the hash cost check depends on, then the remaining values and the grouped loaders.
// Numbers pass through env_int and parse_int, which apply one strict format and an inclusive
// range. An unset variable and an empty one are treated alike. The helpers write straight into the
// Settings being built, which is returned only if all of them succeed.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Accepts the text only if the whole of it is one decimal integer from min to max, both included.
// "10s" fails because parsing ends before the "s"; an empty text, a leading space or plus sign,
// and a number too large for 64 bits fail as well.
Result<std::int64_t> parse_int(const std::string& text, const char* what, std::int64_t min,
                               std::int64_t max) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return fail(std::string("设置 ") + what + " 的值无效: " + text);
  }
  return value;
}

// The fallback is returned without a range check, so a default outside min and max would pass
// unnoticed.
Result<std::int64_t> env_int(const char* name, std::int64_t fallback, std::int64_t min,
                             std::int64_t max) {
  std::string text = env(name);
  if (text.empty()) return fallback;
  return parse_int(text, name, min, max);
}

// Splits "host:port" or "[IPv6]:port" and stores both parts only once both are valid. For
// "[::1]:8787" the closing bracket is at index 4, giving host "::1" without brackets and port
// 8787.
Result<void> parse_listen(const std::string& text, Settings& out) {
  std::string host;
  std::string port;
  if (!text.empty() && text.front() == '[') {
    auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return fail("监听地址无效: " + text);
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    // The last colon separates the port, so any earlier colons stay in the host.
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return fail("监听地址无效: " + text);
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  if (host.empty()) return fail("监听地址无效: " + text);
  // Port 0 is accepted. The message from parse_int is dropped in favour of one that shows the
  // whole address.
  auto number = parse_int(port, "--listen", 0, 65535);
  if (!number) return fail("监听地址无效: " + text);
  out.host = host;
  out.port = static_cast<int>(*number);
  return {};
}

// Tries the XDG data folder, then the home folder; with neither set, the result is relative to the
// working directory.
std::filesystem::path default_data_dir() {
  std::string xdg = env("XDG_DATA_HOME");
  if (!xdg.empty()) return std::filesystem::path(xdg) / "lumora-platform";
  std::string home = env("HOME");
  if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / "lumora-platform";
  return std::filesystem::path("lumora-platform-data");
}

// The variable and the build's fallback go through the same clean-up and check, so a fallback with
// a bad scheme is refused too.
Result<std::string> env_origin(const char* name, const char* fallback) {
  std::string text = env(name);
  if (text.empty()) text = fallback;
  while (!text.empty() && text.back() == '/') text.pop_back();
  if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
    return fail(std::string("设置 ") + name +
                " 的值无效（需要 http:// 或 https:// 开头）: " + text);
  }
  return text;
}

// "douyin=10/60,xiaohongshu=6/40": per hour and per day for the platforms named.
Result<void> parse_comment_limits(const std::string& text, Settings& s) {
  // An empty text skips the loop and leaves the limits as they were.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(',', start);
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // In the example above the first comma is at index 12, so the next item starts at 13. Without
    // a further comma, start moves to the end and the loop finishes.
    start = comma == std::string::npos ? text.size() : comma + 1;
    if (item.empty()) continue;
    auto equals = item.find('=');
    auto slash = item.find('/');
    // The order check also protects the length slash - equals - 1 below, which would wrap around
    // if the slash came first.
    if (equals == std::string::npos || slash == std::string::npos || slash < equals) {
      return fail("设置 LUMORA_COMMENT_LIMITS 的值无效: " + item);
    }
    std::string platform = item.substr(0, equals);
    // For "douyin=10/60" equals is 6 and slash is 9, so two characters from index 7 give "10"; the
    // rest after the slash is "60".
    auto hour =
        parse_int(item.substr(equals + 1, slash - equals - 1), "LUMORA_COMMENT_LIMITS", 1, 10000);
    auto day = parse_int(item.substr(slash + 1), "LUMORA_COMMENT_LIMITS", 1, 100000);
    if (!hour) return fail(hour.error());
    if (!day) return fail(day.error());
    bool known = false;
    // Only platforms already listed in the settings can be changed, never added. A platform named
    // twice ends up with its last pair.
    for (auto& limit : s.comment_limits) {
      if (limit.platform != platform) continue;
      limit.per_hour = static_cast<int>(*hour);
      limit.per_day = static_cast<int>(*day);
      known = true;
    }
    if (!known) return fail("设置 LUMORA_COMMENT_LIMITS 中的平台无效: " + platform);
  }
  return {};
}

// Rough list prices (yuan) of the models the server calls; operators keep them current with
// LUMORA_AI_PRICES.
std::map<std::string, Settings::ModelPrice, std::less<>> default_ai_prices() {
  // Each triple holds the input price per 1k, the output price per 1k and the price per call. The
  // image entries use just the third number.
  return {
      {"deepseek-v4-pro-202606", {0.004, 0.016, 0}},
      {"deepseek-v4-260628", {0.002, 0.008, 0}},
      {"qwen3.7-plus", {0.0008, 0.002, 0}},
      {"qwen-turbo", {0.0003, 0.0006, 0}},
      {"qwen-vl-max", {0.003, 0.009, 0}},
      {"hunyuan-turbos-latest", {0.0008, 0.002, 0}},
      {"hy-vision-2.0-instruct", {0.003, 0.009, 0}},
      {"doubao-seed-2-1-pro-260628", {0.004, 0.016, 0}},
      {"kimi-k3", {0.004, 0.016, 0}},
      {"kimi-k2-7", {0.004, 0.016, 0}},
      {"hy-image-v3.0", {0, 0, 0.2}},
      {"qwen-image-max", {0, 0, 0.25}},
      {"doubao-seedream-5-0-pro-260628", {0, 0, 0.22}},
      {"deepseek-chat", {0.002, 0.008, 0}},
      {"gpt-4o-mini", {0.0011, 0.0044, 0}},
      {"moonshot-v1-8k", {0.012, 0.012, 0}},
      {"qwen-plus", {0.0008, 0.002, 0}},
      {"doubao-pro", {0.0008, 0.002, 0}},
      {"hunyuan-image", {0, 0, 0.2}},
  };
}

// `{"model": [input_per_1k, output_per_1k]}`, an optional third number per call.
Result<void> parse_ai_prices(const std::string& text, Settings& s) {
  // Starting from the defaults means the variable needs to name only the models that differ; the
  // others keep their price.
  s.ai_prices = default_ai_prices();
  if (text.empty()) return {};
  // With exceptions switched off, malformed text yields a discarded value, which is not an object
  // and so is reported by the next check.
  auto prices = nlohmann::json::parse(text, nullptr, false);
  if (!prices.is_object()) return fail("设置 LUMORA_AI_PRICES 需要是 JSON 对象");
  for (const auto& [model, value] : prices.items()) {
    bool ok = value.is_array() && (value.size() == 2 || value.size() == 3);
    // The order of the && chain matters: get<double>() throws on a value that is not a number, so
    // it runs only after is_number().
    for (const auto& number : value) ok = ok && number.is_number() && number.get<double>() >= 0;
    if (!ok || model.empty()) {
      return fail("设置 LUMORA_AI_PRICES 中 " + model +
                  " 的价格无效（需要 [输入, 输出] 或 [输入, 输出, 每次]）");
    }
    // Replaces the model's whole entry. Two numbers for a model with a default price per call
    // therefore set that price to 0.
    s.ai_prices[model] = {value[0].get<double>(), value[1].get<double>(),
                          value.size() == 3 ? value[2].get<double>() : 0.0};
  }
  return {};
}

// Apart from the breaker percentage, whose fallback is the literal 50, the numeric defaults are
// the values the members already hold.
Result<void> load_lead_settings(Settings& s) {
  if (auto ok = parse_comment_limits(env("LUMORA_COMMENT_LIMITS"), s); !ok) return ok;
  auto percent = env_int("LUMORA_COMMENT_BREAKER_PERCENT", 50, 1, 100);
  if (!percent) return fail(percent.error());
  // The variable is a whole percentage and the setting a fraction: 50 becomes 0.5.
  s.comment_breaker_threshold = static_cast<double>(*percent) / 100.0;
  auto min_sends =
      env_int("LUMORA_COMMENT_BREAKER_MIN_SENDS", s.comment_breaker_min_sends, 1, 10000);
  if (!min_sends) return fail(min_sends.error());
  s.comment_breaker_min_sends = static_cast<int>(*min_sends);
  auto tick = env_int("LUMORA_LEADS_TICK_SECONDS", s.leads_tick.count(), 1, 3600);
  if (!tick) return fail(tick.error());
  s.leads_tick = std::chrono::seconds(*tick);
  auto pace = env_int("LUMORA_LEAD_PACE_SECONDS", s.lead_collect_pace.count(), 1, 86400);
  if (!pace) return fail(pace.error());
  s.lead_collect_pace = std::chrono::seconds(*pace);
  // Counted in hours, up to 8760, which is 365 days.
  auto expire = env_int("LUMORA_RECRUIT_EXPIRE_HOURS", s.recruit_expire.count(), 1, 24 * 365);
  if (!expire) return fail(expire.error());
  s.recruit_expire = std::chrono::hours(*expire);
  return {};
}

// "douyin.com,kuaishou.com": lower-case host names, no scheme, port or path.
Result<void> load_share_settings(Settings& s) {
  auto limit = env_int("LUMORA_SHARE_CODE_LIMIT", s.share_code_limit, 1, 1000000);
  if (!limit) return fail(limit.error());
  s.share_code_limit = static_cast<int>(*limit);
  std::string text = env("LUMORA_SHARE_TARGET_HOSTS");
  // Without the variable the existing host list stays; with it, the list is replaced as a whole.
  if (text.empty()) return {};
  std::vector<std::string> hosts;
  std::size_t start = 0;
  // The <= gives a trailing comma one more pass with an empty host, which is refused. For "a," the
  // second pass starts at 2, the size of the text. parse_comment_limits, by contrast, skips empty
  // items.
  while (start <= text.size()) {
    std::size_t end = std::min(text.find(',', start), text.size());
    std::string host = text.substr(start, end - start);
    while (!host.empty() && host.front() == ' ') host.erase(0, 1);
    while (!host.empty() && host.back() == ' ') host.pop_back();
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Letters, digits, dots and hyphens are allowed, with no dot at either end. A colon or slash
    // fails, which keeps out schemes, ports and paths.
    bool plain = !host.empty() && host.front() != '.' && host.back() != '.';
    for (char c : host)
      plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-');
    if (!plain) return fail("设置 LUMORA_SHARE_TARGET_HOSTS 中的主机名无效: " + host);
    hosts.push_back(std::move(host));
    start = end + 1;
  }
  s.share_target_hosts = std::move(hosts);
  return {};
}

Result<void> load_http_settings(Settings& s) {
  auto& h = s.http;
  // value is a reference into s.http, so assigning through the loop's copy d still changes the
  // settings.
  struct Duration {
    const char* name;
    std::chrono::milliseconds& value;
    std::int64_t max;
  };
  for (Duration d : {Duration{"LUMORA_HTTP_HEADER_MS", h.header_deadline, 600000},
                     Duration{"LUMORA_HTTP_BODY_MS", h.body_deadline, 3600000},
                     Duration{"LUMORA_HTTP_IDLE_MS", h.idle_timeout, 3600000},
                     Duration{"LUMORA_HTTP_WRITE_MS", h.write_timeout, 3600000}}) {
    auto ms = env_int(d.name, d.value.count(), 1, d.max);
    if (!ms) return fail(ms.error());
    d.value = std::chrono::milliseconds(*ms);
  }
  // The upper bound 1LL << 34 is 17,179,869,184 and needs the 64-bit literal.
  auto rate = env_int("LUMORA_HTTP_BODY_MIN_RATE", h.body_min_bytes_per_second, 1, 1LL << 34);
  if (!rate) return fail(rate.error());
  h.body_min_bytes_per_second = *rate;
  auto total = env_int("LUMORA_HTTP_MAX_CONNECTIONS", h.max_connections, 1, 1000000);
  if (!total) return fail(total.error());
  h.max_connections = static_cast<int>(*total);
  auto per_client =
      env_int("LUMORA_HTTP_MAX_CONNECTIONS_PER_CLIENT", h.max_connections_per_client, 1, 1000000);
  if (!per_client) return fail(per_client.error());
  h.max_connections_per_client = static_cast<int>(*per_client);
  return {};
}

}  // namespace

// Reduces an origin to its lower-case host, without scheme, port or path, or returns nothing when
// no usable host is left. "Shop:8443" after the scheme becomes "shop".
std::optional<std::string> origin_host(std::string_view origin) {
  std::string_view rest;
  // The two prefixes exclude each other, so at most one matches; with neither, rest stays empty
  // and the origin is refused.
  for (std::string_view scheme : {"https://", "http://"}) {
    if (origin.substr(0, scheme.size()) == scheme) rest = origin.substr(scheme.size());
  }
  if (rest.empty()) return std::nullopt;
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // An "@" would mean user information before the host, which is refused rather than stripped.
  if (rest.empty() || rest.find('@') != std::string_view::npos) return std::nullopt;
  std::string host(rest);
  // Drop the port; a bracketed IPv6 address keeps its brackets.
  auto colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']') == std::string::npos) host.resize(colon);
  // Only a colon after the bracket starts a port. In "[::1]:8787" the last colon is at 5 and the
  // bracket at 4, so the port is cut; in "[::1]" the last colon is at 2 and the address stays
  // whole.
  if (colon != std::string::npos && host.find(']') != std::string::npos && colon > host.find(']')) {
    host.resize(colon);
  }
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Catches an origin that had nothing but a port after its scheme.
  if (host.empty()) return std::nullopt;
  return host;
}

std::string usage_text() {
  return "用法: lumora_platform [--listen 127.0.0.1:8787] [--data-dir 目录]\n";
}

// Expects the arguments without the program name, since args[0] is already read as an option. When
// an option is repeated, the last one wins.
Result<Settings> load_settings(const std::vector<std::string>& args) {
  Settings s;
  bool data_dir_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Both "--name value" and "--name=value".
    std::string name = arg.substr(0, arg.find('='));
    std::string value;
    if (name != "--listen" && name != "--data-dir") return fail("未知参数: " + arg);
    // A name shorter than the argument means there was an "=". "--listen=" thus gives an empty
    // value, which parse_listen refuses.
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, even another option, and moves i past it.
      value = args[++i];
    } else {
      return fail("缺少参数值: " + name);
    }
    if (name == "--listen") {
      if (auto ok = parse_listen(value, s); !ok) return fail(ok.error());
    } else {
      if (value.empty()) return fail("数据目录不能为空");
      s.data_dir = value;
      data_dir_given = true;
    }
  }
  if (!data_dir_given) s.data_dir = default_data_dir();

  std::string releases = env("LUMORA_RELEASES_DIR");
  // Has to follow the argument loop, because the default lies inside the final data folder.
  s.releases_dir = releases.empty() ? s.data_dir / "releases" : std::filesystem::path(releases);

  std::string outbox = env("LUMORA_DEV_OUTBOX");
  std::string dev = env("LUMORA_DEV_MODE");
  // Either variable switches on both development mode and the outbox; values other than exactly
  // "1" or "true" count as off.
  s.dev_mode = dev == "1" || dev == "true" || outbox == "1" || outbox == "true";
  s.dev_outbox = s.dev_mode;

  // A password the operator set (here or in the build); otherwise the app generates one for
  // the data folder at first start.
  std::string password = env("LUMORA_DEMO_PASSWORD");
  // The environment takes precedence over the password set in the build.
  if (password.empty()) password = build::kDemoPassword;
  s.initial_password_is_default = password.empty();
  s.initial_password = password;
  // An empty password passes here, as it means one is still to be generated.
  if (!password.empty() && password.size() < 6) {
    return fail("初始密码至少6位 (LUMORA_DEMO_PASSWORD)");
  }
  s.admin_password = env("LUMORA_ADMIN_PASSWORD");
  if (!s.admin_password.empty() && s.admin_password.size() < 6) {
    return fail("管理员密码至少6位 (LUMORA_ADMIN_PASSWORD)");
  }
  // If the two were equal, settle_admin_passwords would find the administrator still on the
  // initial password after each change, and would reset it and end the sessions again on every
  // call.
  if (!s.admin_password.empty() && s.admin_password == s.initial_password) {
    return fail("管理员密码不能与初始密码相同 (LUMORA_ADMIN_PASSWORD)");
  }

  // Unset means interactive, while an unknown word is an error instead of a silent default. Needs
  // s.dev_mode to be settled already.
  std::string cost = env("LUMORA_PWHASH");
  if (cost.empty() || cost == "interactive") {
    s.hash_cost = HashCost::Interactive;
  } else if (cost == "fast") {
    // Minimum limits make stolen hashes cheap to crack: only for test suites.
    if (!s.dev_mode) {
      return fail("LUMORA_PWHASH=fast 仅可用于开发模式（LUMORA_DEV_MODE=1）");
    }
    s.hash_cost = HashCost::Fast;
  } else {
    return fail("设置 LUMORA_PWHASH 的值无效: " + cost + "（可选 interactive 或 fast）");
  }

  if (std::string notice = env("LUMORA_RESET_CODE_NOTICE"); !notice.empty()) {
    s.reset_code_notice = notice;
  }

  if (std::string origin = env("LUMORA_PUBLIC_ORIGIN"); !origin.empty()) {
    auto host = origin_host(origin);
    if (!host) return fail("设置 LUMORA_PUBLIC_ORIGIN 的值无效: " + origin);
    // The host list gets the bare host, while public_origin below keeps the scheme and port and
    // loses only its trailing slashes.
    s.public_hosts.push_back(*host);
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    s.public_origin = origin;
  }

  auto ttl = env_int("LUMORA_TOKEN_TTL_SECONDS", s.token_ttl_seconds, 60, 365LL * 24 * 3600);
  if (!ttl) return fail(ttl.error());
  s.token_ttl_seconds = *ttl;
  // A reset code can be configured to last from 60 to 300 seconds.
  auto code_ttl = env_int("LUMORA_RESET_CODE_TTL_SECONDS", s.reset_code_ttl_seconds, 60, 5 * 60);
  if (!code_ttl) return fail(code_ttl.error());
  s.reset_code_ttl_seconds = *code_ttl;
  // Unlike the lifetimes above, the interval may be 0.
  auto interval =
      env_int("LUMORA_RESET_CODE_INTERVAL_SECONDS", s.reset_code_interval_seconds, 0, 3600);
  if (!interval) return fail(interval.error());
  s.reset_code_interval_seconds = *interval;
  auto address_window =
      env_int("LUMORA_RESET_ADDRESS_WINDOW_SECONDS", s.reset_address_window_seconds, 60, 24 * 3600);
  if (!address_window) return fail(address_window.error());
  s.reset_address_window_seconds = *address_window;
  auto failures = env_int("LUMORA_LOGIN_MAX_FAILURES", s.login_max_failures, 1, 1000);
  if (!failures) return fail(failures.error());
  s.login_max_failures = static_cast<int>(*failures);
  auto lock = env_int("LUMORA_LOGIN_LOCK_SECONDS", s.login_lock_seconds, 1, 24 * 3600);
  if (!lock) return fail(lock.error());
  s.login_lock_seconds = *lock;
  auto threads = env_int("LUMORA_WORKER_THREADS", s.worker_threads, 1, 256);
  if (!threads) return fail(threads.error());
  s.worker_threads = static_cast<int>(*threads);
  auto lease = env_int("LUMORA_LEASE_SECONDS", s.lease_ttl.count(), 5, 86400);
  if (!lease) return fail(lease.error());
  s.lease_ttl = std::chrono::seconds(*lease);
  // The LL suffix makes the product 64-bit; 1024 to the fourth power (1 TiB) does not fit a 32-bit
  // int. Zero is accepted here and for the checkpoint interval below.
  auto wal_limit =
      env_int("LUMORA_WAL_LIMIT_BYTES", s.wal_limit_bytes, 0, 1024LL * 1024 * 1024 * 1024);
  if (!wal_limit) return fail(wal_limit.error());
  s.wal_limit_bytes = *wal_limit;
  auto checkpoint = env_int("LUMORA_CHECKPOINT_SECONDS", s.checkpoint_interval.count(), 0, 86400);
  if (!checkpoint) return fail(checkpoint.error());
  s.checkpoint_interval = std::chrono::seconds(*checkpoint);

  // The quota ranges from 1 MiB to 1 TiB.
  auto quota = env_int("LUMORA_USER_QUOTA_BYTES", s.user_quota_bytes, 1024 * 1024,
                       1024LL * 1024 * 1024 * 1024);
  if (!quota) return fail(quota.error());
  s.user_quota_bytes = *quota;

  // env_int works on signed 64-bit values, hence the casts; the minimum of 1024 rules out a
  // negative number on the way back to size_t.
  auto media =
      env_int("LUMORA_MEDIA_UPLOAD_MAX_BYTES", static_cast<std::int64_t>(s.media_upload_max_bytes),
              1024, 4LL * 1024 * 1024 * 1024);
  if (!media) return fail(media.error());
  s.media_upload_max_bytes = static_cast<std::size_t>(*media);
  auto tencent = env_origin("LUMORA_TENCENT_ORIGIN", build::kTencentOrigin);
  if (!tencent) return fail(tencent.error());
  s.tencent_origin = *tencent;
  auto alibaba = env_origin("LUMORA_ALIBABA_ORIGIN", build::kAlibabaOrigin);
  if (!alibaba) return fail(alibaba.error());
  s.alibaba_origin = *alibaba;
  auto volcano = env_origin("LUMORA_VOLCANO_ORIGIN", build::kVolcanoOrigin);
  if (!volcano) return fail(volcano.error());
  s.volcano_origin = *volcano;
  if (std::string ffmpeg = env("LUMORA_FFMPEG"); !ffmpeg.empty()) s.ffmpeg = ffmpeg;
  if (std::string font = env("LUMORA_BADGE_FONT"); !font.empty()) s.badge_font = font;
  auto compose_limit =
      env_int("LUMORA_COMPOSE_TIME_LIMIT_SECONDS", s.compose_time_limit_seconds, 1, 24 * 3600);
  if (!compose_limit) return fail(compose_limit.error());
  s.compose_time_limit_seconds = *compose_limit;
  auto merge_limit = env_int("LUMORA_VOICE_MERGE_TIME_LIMIT_SECONDS",
                             s.voice_merge_time_limit_seconds, 1, 24 * 3600);
  if (!merge_limit) return fail(merge_limit.error());
  s.voice_merge_time_limit_seconds = *merge_limit;

  // Tested for emptiness first, so an unset variable leaves clone_poll_interval untouched and the
  // fallback 0, which lies below the minimum, is never used.
  if (!env("LUMORA_CLONE_POLL_MS").empty()) {
    auto poll = env_int("LUMORA_CLONE_POLL_MS", 0, 1, 600000);
    if (!poll) return fail(poll.error());
    s.clone_poll_interval = std::chrono::milliseconds(*poll);
  }

  if (auto ok = load_lead_settings(s); !ok) return fail(ok.error());
  if (auto ok = load_share_settings(s); !ok) return fail(ok.error());
  if (auto ok = load_http_settings(s); !ok) return fail(ok.error());
  // Called even when the variable is empty, because parse_ai_prices is also what installs the
  // default prices.
  if (auto ok = parse_ai_prices(env("LUMORA_AI_PRICES"), s); !ok) return fail(ok.error());
  return s;
}

}  // namespace lumora::platform
