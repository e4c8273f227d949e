// Digital humans, voice clones, video clones.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kHumans = R"sql(
SELECT 1;
)sql";

}  // namespace lumora::platform::schema
