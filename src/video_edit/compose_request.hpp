// The compose request as the page sends it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lib/result.hpp"

namespace lumora::video_edit {

// The compose request as the page sends it (member `payload`).
struct ComposePayload {
  std::vector<std::string> input_files;      // inputFiles
  std::optional<double> target_duration;     // targetDuration
  std::optional<std::uint32_t> width;        // width
  std::optional<std::uint32_t> height;       // height
  std::optional<std::uint32_t> fps;          // fps
  std::optional<std::string> color_filter;   // colorFilter
  std::optional<std::string> bgm_path;       // bgmPath
  std::optional<std::string> subtitle_path;  // subtitlePath
  std::string output_path;                   // outputPath
  std::optional<std::string> transition;     // transition: accepted, not used
};

// An object with the keys above, or an array of the ten values in that order.
// The error is the reason, for the bridge's argument error.
Result<ComposePayload> decode_compose_payload(const nlohmann::json& value);

// What the composition actually uses, derived from the payload.
struct ComposeSettings {
  std::uint32_t width = 1080;
  std::uint32_t height = 1920;
  std::uint32_t fps = 30;
  std::optional<std::string> color_filter;
  std::optional<std::string> bgm_path;       // only when it names an existing file
  std::optional<std::string> subtitle_path;  // only when it names an existing file
  std::optional<double> target_duration;
};

ComposeSettings effective_settings(const ComposePayload& payload);

struct ComposeResult {
  bool success = false;
  std::optional<std::string> output_path;
  std::optional<double> duration;
  std::string message;
  std::string log;
};

ComposeResult compose_failure(std::string message, std::string log = {});
nlohmann::ordered_json to_json(const ComposeResult& result);

// The parent of the output path (the path without its last component); nullopt
// when there is none, as for the empty text or a root. A bare file name gives "".
std::optional<std::string> output_directory(const std::string& output_path);

// The checks made before FFmpeg is looked for. A failure result for problems
// the user can fix in the request, an error text for an output path without parent;
// nothing (monostate) when the request may go on.
using ValidationOutcome = std::variant<std::monostate, ComposeResult>;
Result<ValidationOutcome> validate_compose_request(const ComposePayload& payload);

}  // namespace lumora::video_edit
