// The operation log's queries: adding records, the filtered list and the daily figures.
#include "areas/oplog/store.hpp"

#include "core/dates.hpp"
#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::oplog {

namespace {

// Entries per day and action: the whole log, or the days and action a filter names. Day ranges
// start and end at local midnights, so whole days match exactly the entries' own times.
Result<std::int64_t> daily_count(Connection& db, const std::optional<std::string>& action,
                                 std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
  // The always-true condition lets every optional filter be appended the same way, so no filter at
  // all still gives valid SQL that sums the whole table.
  sql::Where where("FROM operation_log_daily WHERE 1 = 1");
  where.and_if(action, "action = ?");
  where.and_if(from, "day >= ?");
  where.and_if(to, "day < ?");
  // SUM over no rows is NULL in SQL, so COALESCE turns a range without entries into a count of 0.
  return sql::select_number(db, "COALESCE(SUM(entries), 0)", where);
}

// Reads columns by name, so each name used here has to stay in the column list that `list_logs`
// selects. The user id may be NULL and is then sent as null, while the copied name still fills
// both `userName` and `user.name`.
json log_json(sql::Row& r) {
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
}

}  // namespace

// Writes the entry and its daily count in one transaction. `list_logs` and `log_stats` take totals
// from the counts without reading the entries, so one write without the other would leave wrong
// totals and misplaced deep pages.
Result<void> add_record(Connection& db, const Record& r) {
  auto tx = begin_unless_open(db);
  if (!tx) return fail(tx.error());
  auto ok = sql::exec(db,
                      "INSERT INTO operation_logs (user_id, user_name, user_phone, role, action,"
                      " target, detail, ip, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      r.user_id, r.user_name, r.user_phone, r.role, r.action, r.target, r.detail,
                      r.ip, r.at);
  if (!ok) return fail(ok.error());
  // The first entry of a day and action inserts a row with 1 and later ones raise it: three
  // entries with the same action on one local day leave one row with `entries` 3. The key is the
  // local midnight of the entry's own time, not of the moment of writing.
  auto counted = sql::exec(db,
                           "INSERT INTO operation_log_daily (day, action, entries) VALUES (?, ?, 1)"
                           " ON CONFLICT (day, action) DO UPDATE SET entries = entries + 1",
                           local_midnight(r.at, 0), r.action);
  if (!counted) return fail(counted.error());
  // `tx` holds a transaction only if this call began it. Inside a caller's transaction it is
  // empty, and both writes wait for the caller's commit.
  if (*tx) return (*tx)->commit();
  return {};
}

Result<sql::PageOf<json>> list_logs(Connection& db, const LogFilter& filter, const Page& page) {
  sql::Where where("FROM operation_logs WHERE 1 = 1");
  if (filter.keyword) {
    where.and_if_each(std::optional<std::string>(sql::like_contains(*filter.keyword)),
                      "(user_name LIKE ? ESCAPE '\\' OR user_phone LIKE ? ESCAPE '\\'"
                      " OR target LIKE ? ESCAPE '\\' OR detail LIKE ? ESCAPE '\\')",
                      4);
  }
  where.and_if(filter.action, "action = ?");
  where.and_if(filter.days.from, "created_at >= ?");
  where.and_if(filter.days.to, "created_at < ?");
  sql::PageOf<json> out;
  // The daily table knows only day and action, so a keyword search has to count the matching
  // entries themselves; every other filter can be answered from the sums.
  if (filter.keyword) {
    auto total = sql::select_number(db, "COUNT(*)", where);
    if (!total) return fail(total.error());
    out.total = *total;
  } else {
    auto total = daily_count(db, filter.action, filter.days.from, filter.days.to);
    if (!total) return fail(total.error());
    out.total = *total;
  }
  std::int64_t offset = page.offset();
  // Skipping by day is right only if the rows run newest first and the counts cover the same
  // entries as the filter. Any other sort order or a keyword therefore uses the plain offset, and
  // the first page has nothing to skip.
  if (!filter.keyword && filter.order == LogFilter{}.order && offset > 0) {
    // A deep page of the newest-first log skips whole days by their counts and walks only the
    // day it starts in, instead of every entry before it.
    sql::Where days("FROM operation_log_daily WHERE 1 = 1");
    days.and_if(filter.action, "action = ?");
    days.and_if(filter.days.from, "day >= ?");
    days.and_if(filter.days.to, "day < ?");
    // Adds the actions of a day together and returns the days newest first, the order in which the
    // page offset passes over them.
    auto counts =
        sql::select_rows(db, "day, SUM(entries) AS n", days, "GROUP BY day ORDER BY day DESC",
                         [](sql::Row& r) { return std::pair(r.int64("day"), r.int64("n")); });
    if (!counts) return fail(counts.error());
    std::optional<std::int64_t> before;
    // With daily counts 5, 3 and 4 and offset 6, the first day is skipped and leaves 1; since 1 <
    // 3 the page starts in the second day. `before` becomes the midnight that ends that day, and
    // the query skips one entry from there.
    for (const auto& [day, n] : *counts) {
      if (offset < n) {
        before = local_midnight(day, -1);
        break;
      }
      offset -= n;
    }
    // The offset lies beyond the last counted entry, so the page has no rows but still reports the
    // total.
    if (!before) return out;
    where.and_("created_at < ?", *before);
  }
  auto rows = sql::select_rows(
      db, "id, user_id, user_name, user_phone, role, action, target, detail, ip, created_at", where,
      filter.order + " LIMIT ? OFFSET ?", log_json, page.size, offset);
  if (!rows) return fail(rows.error());
  out.rows = std::move(*rows);
  return out;
}

// All figures come from the daily sums. A window of 7 runs `back` from 6 down to 0, so the list
// starts six days ago and ends with today; days without entries appear with count 0.
Result<json> log_stats(Connection& db, int days, std::int64_t now) {
  auto count_between = [&](std::int64_t from, std::int64_t to) {
    return daily_count(db, std::nullopt, from, to);
  };
  auto total = daily_count(db, std::nullopt, std::nullopt, std::nullopt);
  if (!total) return fail(total.error());
  // The second argument counts days back, so -1 is the coming midnight. As an exclusive end it
  // takes in all of today.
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
      "SELECT action, SUM(entries) AS n FROM operation_log_daily WHERE day >= ? AND day < ?"
      " GROUP BY action ORDER BY n DESC, action",
      [](sql::Row& r) -> json {
        return {{"action", r.text("action")}, {"count", r.int64("n")}};
      },
      since, tomorrow);
  if (!by_action) return fail(by_action.error());
  return json{{"totalLogs", *total},       {"todayLogs", *today},
              {"periodLogs", *period},     {"days", days},
              {"daily", std::move(daily)}, {"byAction", std::move(*by_action)}};
}

std::expected<std::string, std::string> log_order(const std::optional<std::string>& sort,
                                                  const std::optional<std::string>& order) {
  // Only these columns can be sorted by, because the resulting clause is joined to the SQL as text
  // and cannot be bound as a parameter. The newest-first clause below has the same text as the
  // default of `LogFilter::order`; `list_logs` compares the two as strings, so changing one alone
  // would turn off its skipping by day.
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "created_at"},
      {"action", "action"},
      {"role", "role"},
  };
  return order_by(sort, order, kSortable, "ORDER BY created_at DESC, id DESC", "id DESC");
}

}  // namespace lumora::platform::oplog
