// The process's log setup: filter and colour from the environment.
#pragma once

#include <optional>
#include <string>

namespace lumora {

// Colour use of the log records: "auto" (a terminal gets colour), "always", "never".
enum class LogStyle { automatic, always, never };

LogStyle parse_log_style(const std::optional<std::string>& value);

// One logger setup for the process, done first: records go to standard error, filtered by
// LUMORA_LOG ("debug", "bundle=debug,warn"); without a filter only errors are written.
void init_logging();

}  // namespace lumora
