// The dashboard's figures counted in SQL over local months, regions and the ledger.
#include "areas/admin/figures.hpp"

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "areas/ledger/store.hpp"
#include "areas/providers/store.hpp"
#include "core/dates.hpp"
#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::admin {
namespace {

// Rows of `from_where` created in [from, to).
Result<std::int64_t> count(Connection& db, const std::string& from_where, std::int64_t from,
                           std::int64_t to) {
  // `from_where` must already contain a WHERE, since the date conditions are appended with AND.
  // The range is half open: a row created exactly at the start of a month counts for that month
  // and not for the one before.
  auto n = sql::value<std::int64_t>(
      db, "SELECT COUNT(*) " + from_where + " AND created_at >= ? AND created_at < ?", from, to);
  if (!n) return fail(n.error());
  return n->value_or(0);
}

// The province of a region "广东省 / 深圳市 / 南山区" (its first part).
std::string province_of(const std::string& region) {
  // Without a slash `find` returns `npos` and `substr` keeps the whole text, so "北京市" stays as it
  // is. "广东省 / 深圳市" is cut to "广东省 " and then trimmed.
  std::string first = region.substr(0, region.find('/'));
  return trimmed(first);
}

}  // namespace

Result<json> dashboard_figures(Connection& db, std::int64_t now) {
  // The second argument counts months backwards, so 1 is the previous month and -1 the next one.
  // Each start also serves as the end of the month before it, which leaves no gap or overlap
  // between the monthly figures.
  const std::int64_t this_month = local_month_start(now, 0);
  const std::int64_t last_month = local_month_start(now, 1);
  const std::int64_t next_month = local_month_start(now, -1);
  constexpr std::int64_t kEver = 0;
  // Stands in for "no end", so the all-time figures can go through the same ranged query as the
  // monthly ones.
  constexpr std::int64_t kNever = INT64_MAX;
  const std::string agents = "FROM users WHERE role = 'agent'";
  const std::string customers = "FROM users WHERE role = 'customer'";

  // A figure that names no range gets the all-time one from these defaults.
  struct Figure {
    const char* name;
    std::string from_where;
    std::int64_t from = kEver, to = kNever;
  };
  // Each name becomes a key of the answer as it stands. `disabledCustomers` counts every status
  // other than `active`, not one particular value. Materials need no condition of their own but
  // still carry `WHERE 1 = 1`, because `count` appends with AND.
  const std::vector<Figure> figures = {
      {"totalAgents", agents},
      {"activeAgents", agents + " AND status = 'active'"},
      {"newAgentsThisMonth", agents, this_month, next_month},
      {"newAgentsLastMonth", agents, last_month, this_month},
      {"totalCustomers", customers},
      {"activeCustomers", customers + " AND status = 'active'"},
      {"disabledCustomers", customers + " AND status <> 'active'"},
      {"newCustomersThisMonth", customers, this_month, next_month},
      {"newCustomersLastMonth", customers, last_month, this_month},
      {"totalMaterials", "FROM materials WHERE 1 = 1"},
  };
  json out = json::object();
  // Each figure is a query of its own. The first failure ends the whole dashboard, and the
  // figure's name is put before the error to show which query failed.
  for (const Figure& f : figures) {
    auto n = count(db, f.from_where, f.from, f.to);
    if (!n) return fail(std::string(f.name) + ": " + n.error());
    out[f.name] = *n;
  }
  // Adds up kept counts per status instead of counting tickets. COALESCE makes it 0 when neither
  // status has a row.
  auto open_tickets = sql::value<std::int64_t>(db,
                                               "SELECT COALESCE(SUM(tickets), 0) FROM ticket_counts"
                                               " WHERE status IN ('pending', 'processing')");
  if (!open_tickets) return fail("pendingTickets: " + open_tickets.error());
  out["pendingTickets"] = open_tickets->value_or(0);
  // No area keeps publications to outside platforms yet (the agent figures read 0 as well).
  out["totalPublished"] = 0;
  auto providers = providers::provider_counts(db);
  if (!providers) return fail(providers.error());
  out["totalApiProviders"] = providers->total;
  out["enabledApiProviders"] = providers->enabled;

  // Customers decide the ranking, commission breaks ties, and `u.id` settles what is left, so the
  // same data gives the same five agents each time.
  auto top = sql::json_rows(
      db,
      std::string("SELECT u.id, u.name, u.phone,"
                  " (SELECT COUNT(*) FROM users c WHERE c.role = 'customer' AND c.agent_id = u.id)"
                  "  AS total_customers, ") +
          ledger::kAgentCommissionCents +
          " AS commission_cents"
          " FROM users u WHERE u.role = 'agent'"
          " ORDER BY total_customers DESC, commission_cents DESC, u.id LIMIT 5",
      [](sql::Row& r) -> json {
        std::string name = r.text("name");
        return {{"id", r.int64("id")},
                {"name", name.empty() ? r.text("phone") : name},
                {"totalCustomers", r.int64("total_customers")},
                {"totalCommission", static_cast<double>(r.int64("commission_cents")) / 100.0}};
      });
  if (!top) return fail(top.error());
  out["topAgents"] = std::move(*top);

  // The inner join and the region condition leave out agents without a profile or a region, so the
  // provinces can add up to fewer than `totalAgents`.
  auto regions = sql::all(db,
                          "SELECT p.region FROM users u JOIN agent_profiles p ON p.user_id = u.id"
                          " WHERE u.role = 'agent' AND p.region <> ''",
                          [](sql::Row& r) { return r.text("region"); });
  if (!regions) return fail(regions.error());
  std::map<std::string, std::int64_t> per_province;
  for (const std::string& region : *regions) {
    std::string province = province_of(region);
    // A region that starts with a slash has an empty first part and is not counted.
    if (!province.empty()) ++per_province[province];
  }
  std::vector<std::pair<std::string, std::int64_t>> sorted(per_province.begin(),
                                                           per_province.end());
  // The pairs arrive ordered by name from the map, and a stable sort keeps that order among equal
  // counts. A plain sort could put provinces with the same count in any order.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  json distribution = json::array();
  for (const auto& [name, value] : sorted)
    distribution.push_back({{"name", name}, {"value", value}});
  out["agentRegionDistribution"] = std::move(distribution);
  return out;
}

}  // namespace lumora::platform::admin
