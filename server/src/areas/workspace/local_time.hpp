// Local wall-clock times: the workspace pages show days and times as the machine's clock reads.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace lumora::platform::workspace {

inline std::string local_time(std::int64_t seconds, const char* pattern) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&t, &parts);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, pattern, &parts);
  return buffer;
}

// Seconds at local midnight of the day `days_back` days before the day of `now`.
inline std::int64_t local_midnight(std::int64_t now, int days_back) {
  std::time_t t = static_cast<std::time_t>(now);
  std::tm parts{};
  localtime_r(&t, &parts);
  parts.tm_hour = 0;
  parts.tm_min = 0;
  parts.tm_sec = 0;
  parts.tm_mday -= days_back;
  parts.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&parts));
}

// "YYYY-MM-DD" of the local day `days_back` days before the day of `now`.
inline std::string local_date(std::int64_t now, int days_back) {
  // An hour past midnight stays inside the day across daylight-saving changes.
  return local_time(local_midnight(now, days_back) + 3600, "%Y-%m-%d");
}

}  // namespace lumora::platform::workspace
