// Earnings queries over the shared ledger, filtered by agent, period and shown type.
#include "areas/admin/earnings.hpp"

#include "areas/ledger/store.hpp"
#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::admin {
namespace {

// Sums are taken in whole cents inside SQL and converted once at the end, so 12345 cents becomes
// 123.45 without adding up fractions.
double yuan(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The type the pages show, from an entry's (or a sum's) `type` and `source`.
std::string shown_type(std::string_view table) {
  // The order of the branches matters: `type` is tested before `source`, so a commission whose
  // source is `customer_open` still shows as `agent_settlement`. Whatever matches no branch shows
  // as `customer_fee`. The table name goes straight into the SQL, and the callers here pass only
  // the fixed aliases `e` and `s`.
  std::string t(table);
  return "CASE WHEN " + t + ".type = 'agent_fee' THEN 'agent_open'" + " WHEN " + t +
         ".type = 'commission' THEN 'agent_settlement'" + " WHEN " + t +
         ".source = 'customer_open' THEN 'customer_open' ELSE 'customer_fee' END";
}

// The entries the filter matches, each condition only when it is given.
sql::Where entries_where(const EarningFilter& f) {
  // The left joins keep entries that have no agent or no user. `WHERE 1 = 1` gives the optional
  // conditions something to attach to.
  sql::Where where(
      "FROM ledger_entries e LEFT JOIN users a ON a.id = e.agent_id"
      " LEFT JOIN users c ON c.id = e.user_id WHERE 1 = 1");
  where.and_if(f.agent_id, "e.agent_id = ?");
  where.and_if(f.days.from, "e.created_at >= ?");
  where.and_if(f.days.to, "e.created_at < ?");
  // The comparison is with the computed type, not the stored `type` column. The wanted value is
  // bound as a parameter; only the CASE expression becomes part of the SQL text.
  if (f.type) where.and_(shown_type("e") + " = ?", *f.type);
  return where;
}

// The same entries as sums: per day when a day range is given, else the all-time ones. Day
// ranges start and end at local midnights, so whole days match exactly the entries above.
sql::Where sums_where(const EarningFilter& f) {
  // One bound is enough to choose the daily table. With neither, the two `s.day` conditions below
  // are not added, so the totals table is never asked for a day. Any filter added here must also
  // go into `entries_where`, or the count and sum stop agreeing with the rows listed.
  bool by_day = f.days.from || f.days.to;
  sql::Where where(by_day ? "FROM ledger_daily s WHERE 1 = 1" : "FROM ledger_totals s WHERE 1 = 1");
  where.and_if(f.agent_id, "s.agent_key = ?");
  where.and_if(f.days.from, "s.day >= ?");
  where.and_if(f.days.to, "s.day < ?");
  if (f.type) where.and_(shown_type("s") + " = ?", *f.type);
  return where;
}

}  // namespace

// The left join keeps agents without a profile, with a rate of 0. The last sort key, `u.id`, gives
// agents with equal revenue and customer counts a fixed order.
Result<json> earnings_summary(Connection& db) {
  return sql::json_rows(
      db,
      std::string("SELECT u.id, u.name, u.phone, COALESCE(p.commission_bp, 0) AS commission_bp,"
                  " (SELECT COUNT(*) FROM users c WHERE c.role = 'customer' AND c.agent_id = u.id)"
                  "  AS customer_count, ") +
          ledger::kAgentCommissionCents +
          " AS revenue_cents"
          " FROM users u LEFT JOIN agent_profiles p ON p.user_id = u.id WHERE u.role = 'agent'"
          " ORDER BY revenue_cents DESC, customer_count DESC, u.id",
      [](sql::Row& r) -> json {
        std::string name = r.text("name");
        // The rate is stored in ten-thousandths, so 1500 is sent as 0.15. An agent without a name
        // is shown by phone number.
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
  // `shown_type` is not a table column but the alias `earning_records` gives its CASE expression,
  // so the two names must change together. The other entries use the alias `e` from
  // `entries_where`.
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "e.created_at"},
      {"amount", "e.amount_cents"},
      {"type", "shown_type"},
  };
  return order_by(sort, order, kSortable, "ORDER BY e.created_at DESC, e.id DESC", "e.id DESC");
}

Result<sql::PageOf<json>> earning_records(Connection& db, const EarningFilter& f,
                                          const Page& page) {
  sql::PageOf<json> out;
  // The total comes from adding up the entry counts of the sum tables, not from counting ledger
  // rows. COALESCE turns the null that SUM gives over no rows into 0.
  auto count = sql::prepare_select(db, "COALESCE(SUM(s.entries), 0)", sums_where(f), "");
  if (!count) return fail(count.error());
  auto counted = count->step();
  if (!counted) return fail(counted.error());
  out.total = *counted ? count->int64(0) : 0;
  std::string columns =
      "e.id, e.created_at, e.agent_id, e.user_id, e.amount_cents, e.status,"
      " e.description, a.name AS agent_name, a.phone AS agent_phone,"
      " c.name AS user_name, c.phone AS user_phone, " +
      shown_type("e") + " AS shown_type";
  // `f.order` is placed in the SQL as text, so it has to be the default or a clause built by
  // `earning_order`, never raw request input. Page size and offset are bound as parameters: page 3
  // at 20 a page skips 40 rows.
  auto rows = sql::select_rows(
      db, columns, entries_where(f), f.order + " LIMIT ? OFFSET ?",
      [](sql::Row& r) -> json {
        // Null and empty differ here: an entry without an agent keeps a null name, while an agent
        // with an empty name is shown by phone.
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
      page.size, page.offset());
  if (!rows) return fail(rows.error());
  out.rows = std::move(*rows);
  return out;
}

Result<double> earning_total(Connection& db, const EarningFilter& f) {
  // Uses the same conditions as the count in `earning_records`, so the sum covers every matching
  // entry and not just the page shown.
  auto sum = sql::prepare_select(db, "COALESCE(SUM(s.cents), 0)", sums_where(f), "");
  if (!sum) return fail(sum.error());
  auto found = sum->step();
  if (!found) return fail(found.error());
  return yuan(*found ? sum->int64(0) : 0);
}

}  // namespace lumora::platform::admin
