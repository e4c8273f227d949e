// The operation log's queries: adding records, the filtered list and the daily figures.
#include "areas/oplog/store.hpp"

#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::oplog {

Result<void> add_record(Connection& db, const Record& r) {
  auto ok = sql::exec(db,
                      "INSERT INTO operation_logs (user_id, user_name, user_phone, role, action,"
                      " target, detail, ip, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      r.user_id, r.user_name, r.user_phone, r.role, r.action, r.target, r.detail,
                      r.ip, r.at);
  if (!ok) return fail(ok.error());
  return {};
}

Result<sql::PageOf<json>> list_logs(Connection& db, const LogFilter& filter, const Page& page) {
  std::optional<std::string> keyword;
  if (filter.keyword) keyword = sql::like_contains(*filter.keyword);
  return sql::page(
      db,
      {"id, user_id, user_name, user_phone, role, action, target, detail, ip, created_at",
       " FROM operation_logs WHERE (?1 IS NULL OR user_name LIKE ?1 ESCAPE '\\'"
       " OR user_phone LIKE ?1 ESCAPE '\\' OR target LIKE ?1 ESCAPE '\\'"
       " OR detail LIKE ?1 ESCAPE '\\')"
       " AND (?2 IS NULL OR action = ?2)"
       " AND (?3 IS NULL OR created_at >= ?3) AND (?4 IS NULL OR created_at < ?4)",
       filter.order},
      page.size, page.offset(),
      [](sql::Row& r) -> json {
        std::string name = r.text("user_name");
        std::string phone = r.text("user_phone");
        return {{"id", r.int64("id")},
                {"createdAt", iso_time(r.int64("created_at"))},
                {"userId", r.int64_or_null("user_id")},
                {"userName", name},
                {"user", {{"name", name}, {"phone", phone}}},
                {"role", r.text("role")},
                {"action", r.text("action")},
                {"target", r.text("target")},
                {"detail", r.text("detail")},
                {"ip", r.text("ip")}};
      },
      keyword, filter.action, filter.days.from, filter.days.to);
}

Result<json> log_stats(Connection& db, int days, std::int64_t now) {
  auto count_between = [&](std::int64_t from, std::int64_t to) -> Result<std::int64_t> {
    auto n = sql::value<std::int64_t>(
        db, "SELECT COUNT(*) FROM operation_logs WHERE created_at >= ? AND created_at < ?", from,
        to);
    if (!n) return fail(n.error());
    return n->value_or(0);
  };
  auto total = sql::value<std::int64_t>(db, "SELECT COUNT(*) FROM operation_logs");
  if (!total) return fail(total.error());
  const std::int64_t tomorrow = local_midnight(now, -1);
  auto today = count_between(local_midnight(now, 0), tomorrow);
  if (!today) return fail(today.error());
  json daily = json::array();
  for (int back = days - 1; back >= 0; --back) {
    auto n = count_between(local_midnight(now, back), local_midnight(now, back - 1));
    if (!n) return fail(n.error());
    daily.push_back({{"date", local_date(now, back)}, {"count", *n}});
  }
  const std::int64_t since = local_midnight(now, days - 1);
  auto period = count_between(since, tomorrow);
  if (!period) return fail(period.error());
  auto by_action = sql::json_rows(
      db,
      "SELECT action, COUNT(*) AS n FROM operation_logs WHERE created_at >= ? AND created_at < ?"
      " GROUP BY action ORDER BY n DESC, action",
      [](sql::Row& r) -> json {
        return {{"action", r.text("action")}, {"count", r.int64("n")}};
      },
      since, tomorrow);
  if (!by_action) return fail(by_action.error());
  return json{{"totalLogs", total->value_or(0)}, {"todayLogs", *today},
              {"periodLogs", *period},           {"days", days},
              {"daily", std::move(daily)},       {"byAction", std::move(*by_action)}};
}

std::expected<std::string, std::string> log_order(const std::optional<std::string>& sort,
                                                  const std::optional<std::string>& order) {
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "created_at"},
      {"action", "action"},
      {"role", "role"},
  };
  return order_by(sort, order, kSortable, "ORDER BY created_at DESC, id DESC", "id DESC");
}

}  // namespace lumora::platform::oplog
