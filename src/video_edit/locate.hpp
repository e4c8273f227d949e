// Locating FFmpeg and checking the files a composition reads.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/result.hpp"

namespace lumora::video_edit {

// A path received as UTF-8 text, as the file system wants it.
std::filesystem::path fs_path(const std::string& utf8);

// An existing regular file, links followed; directories, dangling links and
// paths we may not inspect do not count.
bool is_regular_file(const std::string& path);

// The FFmpeg executable as found: the first fixed place holding an executable file,
// written as listed, else the first match on the search path. Only absolute places
// count. Searched afresh on every call.
Result<std::string> locate_ffmpeg();

std::string ffmpeg_install_hint();

// The probe report: where FFmpeg is and its version line, or the install hint.
// Fails only when the located program cannot be run.
Result<nlohmann::ordered_json> probe_ffmpeg();

}  // namespace lumora::video_edit
