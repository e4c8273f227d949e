// Calendar days and months: what the pages send (list filters as local days, ISO times) and
// the local-day arithmetic of windows and quotas. The time is always an argument, never read.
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

// `seconds` in the machine's zone, formatted by a strftime `pattern`.
std::string local_time(std::int64_t seconds, const char* pattern);
// The same in UTC.
std::string utc_time(std::int64_t seconds, const char* pattern);

// Seconds at local midnight of the day `days_back` days before the day of `now` (negative:
// after it).
std::int64_t local_midnight(std::int64_t now, int days_back);
// "YYYY-MM-DD" of the local day `days_back` days before the day of `now`.
std::string local_date(std::int64_t now, int days_back);
// The local day of `now` as YYYYMMDD.
std::int64_t local_day_number(std::int64_t now);
// Local midnight of the Monday that begins the week of `now`.
std::int64_t local_week_start(std::int64_t now);
// Local midnight of the first day of the month `months_back` months before that of `now`.
std::int64_t local_month_start(std::int64_t now, int months_back);
// The same local day and time `months` months after `now`, or the month's last day when it is
// shorter (31 Jan + 1 → 28 Feb).
std::int64_t local_months_later(std::int64_t now, std::int64_t months);

// Reads `startDate` and `endDate`; a malformed day is 400, naming the parameter.
ApiResult<DayRange> read_day_range(const httplib::Request& req);

}  // namespace lumora::platform
