/*
 * Turns date text from requests into epoch seconds. Calendar days are read in the server's local
 * time zone, ISO times by the offset they carry. read_day_range joins two days into a half-open
 * range, so a query compares with `>=` from and `<` to.
 */
#include "core/dates.hpp"

#include <cstdio>
#include <ctime>
#include <regex>

namespace lumora::platform {

std::optional<std::int64_t> local_day_start(const std::string& text) {
  static const std::regex kDay(R"((\d{4})-(\d{2})-(\d{2}))");
  std::smatch m;
  if (!std::regex_match(text, m, kDay)) return std::nullopt;
  std::tm parts{};
  parts.tm_year = std::stoi(m[1]) - 1900;
  parts.tm_mon = std::stoi(m[2]) - 1;
  parts.tm_mday = std::stoi(m[3]);
  parts.tm_isdst = -1;
  // mktime normalises `parts` in place, so the requested day is kept for the comparison below.
  // Month 00 is caught the same way: it becomes December of the year before.
  std::tm wanted = parts;
  std::time_t t = std::mktime(&parts);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  // mktime rolls 2026-02-30 over into March; such a day does not exist.
  if (parts.tm_year != wanted.tm_year || parts.tm_mon != wanted.tm_mon ||
      parts.tm_mday != wanted.tm_mday) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(t);
}

std::optional<std::int64_t> parse_iso_time(const std::string& text) {
  std::tm parts{};
  const char* rest = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &parts);
  if (!rest) return std::nullopt;
  if (*rest == '.') {
    ++rest;
    while (*rest >= '0' && *rest <= '9') ++rest;
  }
  std::int64_t offset = 0;
  if (*rest == 'Z') {
    ++rest;
  } else if (*rest == '+' || *rest == '-') {
    int sign = *rest == '-' ? -1 : 1;
    int hours = 0, minutes = 0;
    if (std::sscanf(rest + 1, "%2d:%2d", &hours, &minutes) != 2) return std::nullopt;
    offset = sign * (hours * 3600 + minutes * 60);
    rest += 6;
  } else {
    return std::nullopt;
  }
  if (*rest != '\0') return std::nullopt;
  // timegm reads the fields as UTC whatever the local zone. 07:11:33+08:00 has offset 28800, which
  // gives 23:11:33Z on the previous day.
  return static_cast<std::int64_t>(timegm(&parts)) - offset;
}

namespace {

std::optional<std::int64_t> next_day_start(std::int64_t day_start) {
  std::time_t t = static_cast<std::time_t>(day_start);
  std::tm parts{};
  localtime_r(&t, &parts);
  // Steps the calendar instead of adding 86400 seconds, since a day with a clock change lasts 23
  // or 25 hours. mktime carries day 32 into the next month.
  parts.tm_mday += 1;
  parts.tm_hour = 0;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

}  // namespace

ApiResult<DayRange> read_day_range(const httplib::Request& req) {
  DayRange range;
  if (auto start = query(req, "startDate")) {
    range.from = local_day_start(*start);
    if (!range.from) return refuse(400, "开始日期（startDate）格式应为 YYYY-MM-DD");
  }
  if (auto end = query(req, "endDate")) {
    auto day = local_day_start(*end);
    if (!day) return refuse(400, "结束日期（endDate）格式应为 YYYY-MM-DD");
    range.to = next_day_start(*day);
  }
  // Equal days pass, as `to` is already the following midnight. Start 2 May with end 1 May makes
  // both ends equal, hence `>=`.
  if (range.from && range.to && *range.from >= *range.to) {
    return refuse(400, "开始日期不能晚于结束日期");
  }
  return range;
}

}  // namespace lumora::platform
