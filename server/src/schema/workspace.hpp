// Customer workspace: materials, notifications, token usage.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kWorkspace = R"sql(
SELECT 1;
)sql";

}  // namespace lumora::platform::schema
