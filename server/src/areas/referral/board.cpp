// The share board's figures over a period's scans: visitors, devices and days.
#include "areas/referral/board.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "core/dates.hpp"

namespace lumora::platform::referral {
namespace {

// Turns a list of scans into the share board's JSON. One pass places each scan in a local day and
// tallies it by day, code and device, with sets so that a repeated visitor counts once; totals,
// rankings and percentages are then derived from those tallies. The scans should be fetched with
// period_start using the same `days` and `now`, or they won't match the days drawn.
double percent(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) return 0;
  // Scaling by 1000 and dividing by 10 after rounding keeps one decimal: 1 of 3 gives 333.3, then
  // 333, then 33.3.
  return std::round(static_cast<double>(part) * 1000.0 / static_cast<double>(whole)) / 10.0;
}

const char* device_label(const std::string& device) {
  if (device == "mobile") return "手机";
  if (device == "tablet") return "平板";
  return "电脑";
}

}  // namespace

std::optional<int> period_days(std::string_view period) {
  if (period == "week") return 7;
  if (period == "month") return 30;
  if (period == "quarter") return 90;
  return std::nullopt;
}

// Today is one of the days, so a week goes back only six midnights.
std::int64_t period_start(int days, std::int64_t now) { return local_midnight(now, days - 1); }

json board_figures(const std::vector<ScanFact>& scans, std::int64_t links, int days,
                   std::int64_t now) {
  // Day i starts at starts[i]; the days run oldest first up to today.
  std::vector<std::int64_t> starts;
  // Each midnight is looked up on its own because a day with a clock change isn't 24 hours long.
  for (int back = days - 1; back >= 0; --back) starts.push_back(local_midnight(now, back));
  std::vector<std::int64_t> views(starts.size(), 0);
  std::vector<std::set<std::string>> day_visitors(starts.size());

  std::set<std::string> visitors, converted;
  struct Link {
    std::string title;
    std::int64_t views = 0;
    std::size_t first = 0;  // order of first appearance breaks ties
  };
  std::map<std::string, Link> by_code;
  std::map<std::string, std::int64_t> by_device;

  for (const ScanFact& s : scans) {
    // This finds the first day starting after the scan, so the scan belongs to the day before it.
    // A scan exactly at midnight counts for the day that begins then.
    auto after = std::upper_bound(starts.begin(), starts.end(), s.at);
    if (after == starts.begin()) continue;  // before the period
    auto day = static_cast<std::size_t>(after - starts.begin() - 1);
    ++views[day];
    day_visitors[day].insert(s.visitor_id);
    visitors.insert(s.visitor_id);
    if (s.status == "converted") converted.insert(s.visitor_id);
    // Only a code's first scan sets its title and rank; for later ones try_emplace leaves the
    // entry alone. The size is read before inserting, so the first code gets 0, the second 1.
    auto [link, added] = by_code.try_emplace(s.code_id, Link{s.code_title, 0, by_code.size()});
    ++link->second.views;
    ++by_device[s.device];
  }

  json trend = json::array();
  std::int64_t total_views = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    total_views += views[i];
    // An hour past midnight stays inside the day across daylight-saving changes.
    trend.push_back({{"label", local_time(starts[i] + 3600, "%m-%d")},
                     {"views", views[i]},
                     {"visitors", static_cast<std::int64_t>(day_visitors[i].size())}});
  }

  // The map is ordered by code id, so its entries are copied out to be ranked by views.
  std::vector<std::pair<std::string, Link>> links_ranked(by_code.begin(), by_code.end());
  std::sort(links_ranked.begin(), links_ranked.end(), [](const auto& a, const auto& b) {
    if (a.second.views != b.second.views) return a.second.views > b.second.views;
    return a.second.first < b.second.first;
  });
  json top = json::array();
  for (std::size_t i = 0; i < links_ranked.size() && i < 5; ++i) {
    top.push_back({{"id", links_ranked[i].first},
                   {"title", links_ranked[i].second.title},
                   {"views", links_ranked[i].second.views}});
  }

  // Most scans first; equal counts in the order phone, tablet, computer.
  std::vector<std::pair<std::string, std::int64_t>> devices;
  // This fixed order decides ties, since the stable sort below keeps it for equal counts. A kind
  // without scans gets no row.
  for (const char* kind : {"mobile", "tablet", "desktop"}) {
    if (auto found = by_device.find(kind); found != by_device.end()) devices.push_back(*found);
  }
  std::stable_sort(devices.begin(), devices.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  json breakdown = json::array();
  for (const auto& [device, count] : devices) {
    breakdown.push_back({{"device", device_label(device)},
                         {"count", count},
                         {"percentage", percent(count, total_views)}});
  }

  // Conversion compares people, not scans: a visitor with ten scans, one of them converted, counts
  // once on both sides. With 8 visitors and 2 converted the rate is 25.0.
  auto unique = static_cast<std::int64_t>(visitors.size());
  return json{{"totalLinks", links},
              {"totalViews", total_views},
              {"uniqueVisitors", unique},
              {"conversionRate", percent(static_cast<std::int64_t>(converted.size()), unique)},
              {"trend", std::move(trend)},
              {"topLinks", std::move(top)},
              {"deviceBreakdown", std::move(breakdown)}};
}

}  // namespace lumora::platform::referral
