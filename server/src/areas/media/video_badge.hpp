// The "AI生成" corner mark burned into videos with the machine's ffmpeg.
#pragma once

#include <chrono>
#include <filesystem>

#include "lib/result.hpp"
#include "core/settings.hpp"

namespace lumora::platform::ai {

// Writes `output` (MP4, H.264/AAC) as `input` with the mark at the bottom right.
// ffmpeg runs without a shell and is stopped when it takes longer than `time_limit`.
Result<void> burn_aigc_badge(const Settings& settings, const std::filesystem::path& input,
                             const std::filesystem::path& output, std::chrono::seconds time_limit);

}  // namespace lumora::platform::ai
