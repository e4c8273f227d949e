// The share board: figures of one period computed from the scans of a customer's codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "areas/referral/store.hpp"

namespace lumora::platform::referral {

// Days a period covers, today included: week 7, month 30, quarter 90.
std::optional<int> period_days(std::string_view period);

// Local midnight of the period's first day.
std::int64_t period_start(int days, std::int64_t now);

// `scans` are those since period_start(days, now); `links` counts the live codes.
json board_figures(const std::vector<ScanFact>& scans, std::int64_t links, int days,
                   std::int64_t now);

}  // namespace lumora::platform::referral
