// AI services: provider keys, uploads.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kAi = R"sql(
SELECT 1;
)sql";

}  // namespace lumora::platform::schema
