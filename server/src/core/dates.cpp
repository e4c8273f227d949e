// Parsing the pages' calendar days and ISO times into local-midnight seconds.
#include "core/dates.hpp"

#include <ctime>
#include <regex>

namespace lumora::platform {

namespace {

// Turns date text into epoch seconds, and epoch seconds back into local days, weeks, months and
// formatted text. The two parsers match the whole text against a pattern, check the day against
// the calendar, and only then fill a std::tm. The local-day functions split a time into local
// parts, shift the day or month field, and leave it to mktime to carry the overflow and pick the
// daylight-saving offset. read_day_range uses both halves to turn two query parameters into a span
// whose end is exclusive.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table directly; real_day tests that range before its
// call is reached.
int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// A calendar day of years 1 to 9999 that exists (no 2026-02-30, no year 0).
bool real_day(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

// The patterns pass at most four digits, so stoi cannot overflow. An unmatched group would be
// empty text and make it throw.
int number(const std::ssub_match& m) { return std::stoi(m.str()); }

}  // namespace

std::optional<std::int64_t> local_day_start(const std::string& text) {
  static const std::regex kDay(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, kDay)) return std::nullopt;
  if (!real_day(number(m[1]), number(m[2]), number(m[3]))) return std::nullopt;
  std::tm parts{};
  parts.tm_year = number(m[1]) - 1900;
  parts.tm_mon = number(m[2]) - 1;
  parts.tm_mday = number(m[3]);
  // -1 makes mktime work out whether daylight saving holds on that day.
  parts.tm_isdst = -1;
  std::tm wanted = parts;
  std::time_t t = std::mktime(&parts);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime writes back the time it settled on. A different day here means the requested midnight
  // was moved, and the text is refused instead of being read as a neighbouring day.
  if (parts.tm_year != wanted.tm_year || parts.tm_mon != wanted.tm_mon ||
      parts.tm_mday != wanted.tm_mday) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(t);
}

std::optional<std::int64_t> parse_iso_time(const std::string& text) {
  // The whole text is matched first: nothing is read past its end.
  static const std::regex kTime(
      R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.\d{1,9})?(?:(Z)|([+-])(\d{2}):(\d{2})))");
  std::smatch m;
  if (!std::regex_match(text, m, kTime)) return std::nullopt;
  int year = number(m[1]), month = number(m[2]), day = number(m[3]);
  int hour = number(m[4]), minute = number(m[5]), second = number(m[6]);
  if (!real_day(year, month, day) || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  std::int64_t offset = 0;
  // Group 7 is the "Z"; when it is unmatched, the pattern guarantees that groups 8 to 10 hold
  // sign, hours and minutes.
  if (!m[7].matched) {
    int hours = number(m[9]), minutes = number(m[10]);
    // Zones of the world lie between -12:00 and +14:00.
    if (minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
    // "+08:00" gives 28800, subtracted below: 07:11:33+08:00 is 23:11:33 UTC of the day before.
    offset = (m[8].str() == "-" ? -1 : 1) * (hours * 3600 + minutes * 60);
  }
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  return static_cast<std::int64_t>(timegm(&parts)) - offset;
}

namespace {

std::tm local_parts(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

std::string formatted(const std::tm& parts, const char* pattern) {
  char buffer[64];
  std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &parts);
  return std::string(buffer, n);
}

// Local midnight of the day `parts` names, days beyond the month's end carried over.
std::int64_t midnight_of(std::tm parts) {
  parts.tm_hour = 0;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  // The flag copied from the starting time may not hold on the target day, so mktime must decide
  // it afresh.
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

}  // namespace

std::string local_time(std::int64_t seconds, const char* pattern) {
  return formatted(local_parts(seconds), pattern);
}

std::string utc_time(std::int64_t seconds, const char* pattern) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  return formatted(parts, pattern);
}

std::int64_t local_midnight(std::int64_t now, int days_back) {
  std::tm parts = local_parts(now);
  // May fall to zero or below: 2 March less 3 days is day -1, which mktime turns into 27 February
  // in a common year.
  parts.tm_mday -= days_back;
  return midnight_of(parts);
}

std::string local_date(std::int64_t now, int days_back) {
  // An hour past midnight stays inside the day across daylight-saving changes.
  return local_time(local_midnight(now, days_back) + 3600, "%Y-%m-%d");
}

std::int64_t local_day_number(std::int64_t now) {
  std::tm parts = local_parts(now);
  return (parts.tm_year + 1900) * 10000LL + (parts.tm_mon + 1) * 100LL + parts.tm_mday;
}

std::int64_t local_week_start(std::int64_t now) {
  // tm_wday counts from Sunday as 0, so Sunday gives (0 + 6) % 7 = 6 days back and Monday 0.
  int since_monday = (local_parts(now).tm_wday + 6) % 7;
  return local_midnight(now, since_monday);
}

std::int64_t local_month_start(std::int64_t now, int months_back) {
  std::tm parts = local_parts(now);
  parts.tm_mday = 1;
  parts.tm_mon -= months_back;
  return midnight_of(parts);
}

std::int64_t local_months_later(std::int64_t now, std::int64_t months) {
  std::tm parts = local_parts(now);
  int day = parts.tm_mday;
  // The month is normalised on day 1, since day 31 would spill over a shorter month. For 31
  // January plus 1 this lands on 1 February, `last` is 28, and the day becomes 28.
  parts.tm_mday = 1;
  parts.tm_mon += static_cast<int>(months);
  parts.tm_isdst = -1;
  std::mktime(&parts);
  int last = days_in_month(parts.tm_year + 1900, parts.tm_mon + 1);
  parts.tm_mday = day < last ? day : last;
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

ApiResult<DayRange> read_day_range(const httplib::Request& req) {
  DayRange range;
  if (auto start = query(req, "startDate")) {
    range.from = local_day_start(*start);
    if (!range.from) return refuse(400, "开始日期（startDate）格式应为 YYYY-MM-DD");
  }
  if (auto end = query(req, "endDate")) {
    auto day = local_day_start(*end);
    if (!day) return refuse(400, "结束日期（endDate）格式应为 YYYY-MM-DD");
    // The end day is included, so the bound is the midnight after it, found by calendar because a
    // day is not always 86400 seconds.
    range.to = local_midnight(*day, -1);
  }
  if (range.from && range.to && *range.from >= *range.to) {
    return refuse(400, "开始日期不能晚于结束日期");
  }
  return range;
}

}  // namespace lumora::platform
