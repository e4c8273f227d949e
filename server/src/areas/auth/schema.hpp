// Wrong password-reset codes counted per account (phone) and per client address and day.
#pragma once

#include <string_view>

namespace lumora::platform::schema {

inline constexpr std::string_view kResetFailures = R"sql(
CREATE TABLE reset_failures (
  scope TEXT NOT NULL CHECK (scope IN ('phone', 'address')),
  subject TEXT NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (scope, subject, day)
);
)sql";

}  // namespace lumora::platform::schema
