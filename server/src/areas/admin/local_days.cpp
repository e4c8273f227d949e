// The sums kept per local day follow the machine's time zone: when the zone the server runs in
// is not the one they were built in, they are built again from the rows before requests come.
#include "areas/admin/local_days.hpp"

#include <spdlog/spdlog.h>

#include "areas/admin/schema.hpp"
#include "areas/providers/schema.hpp"
#include "core/app.hpp"
#include "core/dates.hpp"
#include "core/query.hpp"

namespace lumora::platform::admin {

std::string local_days_zone() {
  // Local wall-clock readings of fixed instants in winter and summer of several years: equal
  // readings mean equal local days for the rows the sums hold.
  static constexpr std::int64_t kInstants[] = {0,          15638400,   946684800,  962409600,
                                               1704067200, 1719792000, 1767225600, 1782864000};
  std::string out;
  for (std::int64_t at : kInstants) out += local_time(at, "%Y-%m-%d %H:%M;");
  return out;
}

Result<void> keep_sums_on_local_days(Connection& db) {
  const std::string zone = local_days_zone();
  auto kept = sql::value<std::string>(db, "SELECT value FROM meta WHERE key = 'sums_local_days'");
  if (!kept) return fail(kept.error());
  if (*kept && **kept == zone) return {};
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  for (std::string_view rebuild :
       {schema::kRebuildAdminSums, schema::kRebuildLedgerSums, schema::kRebuildUsageDaily}) {
    if (auto ok = db.execute_script(rebuild); !ok) return fail(ok.error());
  }
  auto noted = sql::exec(db,
                         "INSERT INTO meta (key, value) VALUES ('sums_local_days', ?)"
                         " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                         zone);
  if (!noted) return fail(noted.error());
  if (*kept) spdlog::info("时区已变化，按日汇总已重新计算");
  return tx->commit();
}

Result<void> check_local_days_at_start(Services&, App& app) {
  auto db = app.pool->acquire();
  if (auto ok = keep_sums_on_local_days(*db); !ok) return fail("按日汇总重建失败: " + ok.error());
  return {};
}

}  // namespace lumora::platform::admin
