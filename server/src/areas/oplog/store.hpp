// Reading the operation log for the administrator's pages.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/dates.hpp"
#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::oplog {

// One entry as written: the actor is copied so the entry still reads after the account is gone.
struct Record {
  std::optional<std::int64_t> user_id;
  std::string user_name, user_phone, role;
  std::string action, target, detail, ip;
  std::int64_t at = 0;
};
Result<void> add_record(Connection& db, const Record& record);

struct LogFilter {
  std::optional<std::string> keyword;  // actor name or phone, target or detail, anywhere
  std::optional<std::string> action;   // the action's text, exactly
  DayRange days;
  std::string order = "ORDER BY created_at DESC, id DESC";  // from `log_order` only
};

// The ORDER BY clause for a `sort` and `order` query (createdAt, action, role), or the
// refusal's text.
std::expected<std::string, std::string> log_order(const std::optional<std::string>& sort,
                                                  const std::optional<std::string>& order);
// Newest first: `id`, `createdAt`, `userId`, `userName`, `user` {`name`, `phone`}, `role`,
// `action`, `target`, `detail`, `ip`.
Result<sql::PageOf<json>> list_logs(Connection& db, const LogFilter& filter, const Page& page);

// `totalLogs` (all), `todayLogs` (since local midnight), `periodLogs` and `daily` (`date`
// "YYYY-MM-DD", `count`; the last `days` local days, oldest first), `byAction` (`action`,
// `count` in the period, most first).
Result<json> log_stats(Connection& db, int days, std::int64_t now);

}  // namespace lumora::platform::oplog
