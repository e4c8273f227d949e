// The process's spdlog setup from LUMORA_LOG and LUMORA_LOG_STYLE.
#include "lib/logging.hpp"

#include <spdlog/cfg/helpers.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>

namespace lumora {

// Reads two environment variables and builds the process's loggers, which all write through one
// stderr sink. parse_log_style picks the sink's colour mode; an unset or unrecognised value,
// including one in another letter case, falls back to automatic. init_logging then creates the
// default logger and the named targets, sets their levels and applies the filter last.
LogStyle parse_log_style(const std::optional<std::string>& value) {
  if (value == "always") return LogStyle::always;
  if (value == "never") return LogStyle::never;
  return LogStyle::automatic;
}

void init_logging() {
  const char* style_text = std::getenv("LUMORA_LOG_STYLE");
  LogStyle style =
      parse_log_style(style_text ? std::optional<std::string>(style_text) : std::nullopt);
  auto mode = style == LogStyle::always  ? spdlog::color_mode::always
              : style == LogStyle::never ? spdlog::color_mode::never
                                         : spdlog::color_mode::automatic;
  auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>(mode);
  // timestamp, level, target, message
  sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(
      "[%Y-%m-%dT%H:%M:%S.%fZ %^%-5l%$ %n] %v", spdlog::pattern_time_type::utc));

  auto root = std::make_shared<spdlog::logger>("lumora", sink);
  spdlog::set_default_logger(root);
  // Named targets of the framework layer, so a filter can address them one by one.
  for (const char* target : {"bundle", "webview", "tray", "single_instance"}) {
    spdlog::register_logger(std::make_shared<spdlog::logger>(target, sink));
  }
  // Must come before load_levels, as it resets every registered logger: with the filter
  // "bundle=debug", bundle ends at debug and the others stay at err.
  spdlog::set_level(spdlog::level::err);
  if (const char* filter = std::getenv("LUMORA_LOG"); filter && *filter) {
    spdlog::cfg::helpers::load_levels(filter);
  }
}

}  // namespace lumora
