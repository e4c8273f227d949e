// ISO times and calendar days as the pages send them, read strictly: every text is matched
// whole before a field of it is used; local days, weeks and months counted from a given time.
#include "core/dates.hpp"

#include <gtest/gtest.h>

namespace lumora::platform {
namespace {

TEST(DatesTest, IsoTimesAreReadStrictly) {
  struct Case {
    std::string text;
    std::optional<std::int64_t> seconds;
  };
  const Case cases[] = {
      {"2026-12-15T07:11:33Z", 1797318693},
      {"2026-12-15T15:11:33+08:00", 1797318693},
      {"2026-12-15T01:41:33.999-05:30", 1797318693},
      {"2026-12-15T07:11:33+14:00", 1797318693 - 14 * 3600},
      {"2026-12-15T07:11:33+14:01", std::nullopt},
      {"2026-12-15T07:11:33+99:99", std::nullopt},
      // A short offset ends the text early: nothing past its end is read.
      {"2026-12-15T07:11:33+1:2", std::nullopt},
      {"2026-12-15T07:11:33+", std::nullopt},
      {"2026-02-30T00:00:00Z", std::nullopt},
      {"2100-02-29T00:00:00Z", std::nullopt},
      {"0000-01-01T00:00:00Z", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-12-15T07:60:00Z", std::nullopt},
      {"2026-12-15 07:11:33Z", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_iso_time(c.text), c.seconds) << c.text;
  }
}

TEST(DatesTest, OnlyRealCalendarDaysStartARange) {
  for (const std::string text : {"2024-02-29", "2026-12-31", "0001-01-01"}) {
    EXPECT_TRUE(local_day_start(text).has_value()) << text;
  }
  for (const std::string text :
       {"2026-02-29", "2026-04-31", "0000-06-01", "2026-1-01", "20261201"}) {
    EXPECT_FALSE(local_day_start(text).has_value()) << text;
  }
}

TEST(DatesTest, LocalDaysWeeksAndMonthsFollowTheCalendar) {
  auto day = [](const char* text) { return local_day_start(text).value_or(-1); };
  const std::int64_t kNoon = 12 * 3600;
  const std::int64_t noon = day("2024-01-31") + kNoon;  // a Wednesday
  struct Case {
    const char* name;
    std::int64_t got, want;
  };
  const Case cases[] = {
      {"the day's midnight", local_midnight(noon, 0), day("2024-01-31")},
      {"three days back", local_midnight(noon, 3), day("2024-01-28")},
      {"the next day, across the month", local_midnight(noon, -1), day("2024-02-01")},
      {"the week's Monday", local_week_start(noon), day("2024-01-29")},
      {"a Monday begins its own week", local_week_start(day("2024-01-29")), day("2024-01-29")},
      {"a Sunday ends the week", local_week_start(day("2024-02-04") + kNoon), day("2024-01-29")},
      {"the month's first day", local_month_start(noon, 0), day("2024-01-01")},
      {"a month back, across the year", local_month_start(noon, 1), day("2023-12-01")},
      {"the next month", local_month_start(noon, -1), day("2024-02-01")},
      {"a month on ends a leap February", local_months_later(noon, 1), day("2024-02-29") + kNoon},
      {"thirteen months on ends February", local_months_later(noon, 13), day("2025-02-28") + kNoon},
      {"a day every month has stays", local_months_later(day("2024-01-15"), 2), day("2024-03-15")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  EXPECT_EQ(local_date(noon, 0), "2024-01-31");
  EXPECT_EQ(local_date(noon, 31), "2023-12-31");
  EXPECT_EQ(local_day_number(noon), 20240131);
  EXPECT_EQ(local_time(noon, "%Y-%m"), "2024-01");
}

}  // namespace
}  // namespace lumora::platform
