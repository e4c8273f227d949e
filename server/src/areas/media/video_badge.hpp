// The "AI生成" corner mark burned into videos with the machine's ffmpeg.
#pragma once

#include <chrono>
#include <filesystem>

#include "core/http_api.hpp"
#include "core/settings.hpp"

namespace lumora::platform::media {

// Writes `output` (MP4, H.264/AAC) as `input` with the mark at the bottom right.
// ffmpeg runs without a shell and is stopped when it takes longer than `time_limit`. A refusal
// carries a text for the user; the font path and ffmpeg's words stay in its detail.
ApiResult<void> burn_aigc_badge(const Settings& settings, const std::filesystem::path& input,
                                const std::filesystem::path& output,
                                std::chrono::seconds time_limit);

}  // namespace lumora::platform::media
