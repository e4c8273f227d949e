// Dates the back-office pages send: list filters as local calendar days, ISO times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/http_api.hpp"

namespace lumora::platform {

// Seconds from local midnight of the first day to local midnight after the last; an absent
// end is open.
struct DayRange {
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
};

// Local midnight of "YYYY-MM-DD", or nothing when the text is not a real date.
std::optional<std::int64_t> local_day_start(const std::string& text);

// "2026-12-15T07:11:33Z", with fractions of a second or a "+08:00" offset; nothing when the
// text is not such a time.
std::optional<std::int64_t> parse_iso_time(const std::string& text);

// Reads `startDate` and `endDate`; a malformed day is 400, naming the parameter.
ApiResult<DayRange> read_day_range(const httplib::Request& req);

}  // namespace lumora::platform
