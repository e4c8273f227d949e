// ISO times and calendar days as the pages send them, read strictly: every text is matched
// whole before a field of it is used.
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

}  // namespace
}  // namespace lumora::platform
