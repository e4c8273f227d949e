// Earnings queries over the shared ledger, filtered by agent, period and shown type.
#include "areas/admin/earnings.hpp"

#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::admin {
namespace {

double yuan(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

constexpr const char* kShownType =
    "CASE WHEN e.type = 'agent_fee' THEN 'agent_open'"
    " WHEN e.type = 'commission' THEN 'agent_settlement'"
    " WHEN e.source = 'customer_open' THEN 'customer_open'"
    " ELSE 'customer_fee' END";

// Parameters 1: agent, 2: from, 3: to, 4: shown type.
std::string filtered_from() {
  return std::string(
             " FROM ledger_entries e LEFT JOIN users a ON a.id = e.agent_id"
             " LEFT JOIN users c ON c.id = e.user_id"
             " WHERE (?1 IS NULL OR e.agent_id = ?1)"
             " AND (?2 IS NULL OR e.created_at >= ?2) AND (?3 IS NULL OR e.created_at < ?3)"
             " AND (?4 IS NULL OR ") +
         kShownType + " = ?4)";
}

}  // namespace

Result<json> earnings_summary(Connection& db) {
  return sql::json_rows(
      db,
      "SELECT u.id, u.name, u.phone, COALESCE(p.commission_bp, 0) AS commission_bp,"
      " (SELECT COUNT(*) FROM users c WHERE c.role = 'customer' AND c.agent_id = u.id)"
      "  AS customer_count,"
      " (SELECT COALESCE(SUM(e.amount_cents), 0) FROM ledger_entries e"
      "  WHERE e.type = 'commission' AND e.status <> 'failed' AND e.agent_id = u.id)"
      "  AS revenue_cents"
      " FROM users u LEFT JOIN agent_profiles p ON p.user_id = u.id WHERE u.role = 'agent'"
      " ORDER BY revenue_cents DESC, customer_count DESC, u.id",
      [](sql::Row& r) -> json {
        std::string name = r.text("name");
        return {{"agentId", r.int64("id")},
                {"agentName", name.empty() ? r.text("phone") : name},
                {"agentPhone", r.text("phone")},
                {"customerCount", r.int64("customer_count")},
                {"totalRevenue", yuan(r.int64("revenue_cents"))},
                {"commissionRate", static_cast<double>(r.int64("commission_bp")) / 10000.0}};
      });
}

std::expected<std::string, std::string> earning_order(const std::optional<std::string>& sort,
                                                      const std::optional<std::string>& order) {
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "e.created_at"},
      {"amount", "e.amount_cents"},
      {"type", "shown_type"},
  };
  return order_by(sort, order, kSortable, "ORDER BY e.created_at DESC, e.id DESC", "e.id DESC");
}

Result<sql::PageOf<json>> earning_records(Connection& db, const EarningFilter& f,
                                          const Page& page) {
  std::string columns = std::string(
                            "e.id, e.created_at, e.agent_id, e.user_id, e.amount_cents, e.status,"
                            " e.description, a.name AS agent_name, a.phone AS agent_phone,"
                            " c.name AS user_name, c.phone AS user_phone, ") +
                        kShownType + " AS shown_type";
  std::string from = filtered_from();
  return sql::page(
      db, {columns, from, f.order}, page.size, page.offset(),
      [](sql::Row& r) -> json {
        json agent_name = r.text_or_null("agent_name");
        if (agent_name.is_string() && agent_name.get<std::string>().empty()) {
          agent_name = r.text_or_null("agent_phone");
        }
        return {{"id", r.int64("id")},
                {"createdAt", iso_time(r.int64("created_at"))},
                {"agentId", r.int64_or_null("agent_id")},
                {"agentName", agent_name},
                {"userId", r.int64_or_null("user_id")},
                {"userName", r.text_or_null("user_name")},
                {"userPhone", r.text_or_null("user_phone")},
                {"type", r.text("shown_type")},
                {"amount", yuan(r.int64("amount_cents"))},
                {"status", r.text("status")},
                {"description", r.text("description")}};
      },
      f.agent_id, f.days.from, f.days.to, f.type);
}

Result<double> earning_total(Connection& db, const EarningFilter& f) {
  auto sum =
      sql::value<std::int64_t>(db, "SELECT COALESCE(SUM(e.amount_cents), 0)" + filtered_from(),
                               f.agent_id, f.days.from, f.days.to, f.type);
  if (!sum) return fail(sum.error());
  return yuan(sum->value_or(0));
}

}  // namespace lumora::platform::admin
