// Account area: subscriptions, staff.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kAccount = R"sql(
SELECT 1;
)sql";

}  // namespace lumora::platform::schema
