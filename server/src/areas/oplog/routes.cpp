// The operation log for administrators: the list with its filters and the recent figures.
#include "areas/oplog/routes.hpp"

#include "areas/oplog/store.hpp"
#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"
#include "core/security.hpp"
#include "core/stored.hpp"

namespace lumora::platform::oplog {
namespace {

Reply logs(Ctx& ctx) {
  LUMORA_TRY(page, read_page(ctx.req, 20));
  LogFilter filter;
  filter.keyword = query(ctx.req, "keyword");
  if (filter.keyword) filter.keyword = trimmed(*filter.keyword);
  if (filter.keyword && filter.keyword->empty()) filter.keyword.reset();
  filter.action = query(ctx.req, "action");
  LUMORA_TRY(days, read_day_range(ctx.req));
  filter.days = *days;
  LUMORA_TRY(order, bad_request(log_order(query(ctx.req, "sort"), query(ctx.req, "order"))));
  filter.order = std::move(*order);
  LUMORA_TRY(rows, stored(list_logs(ctx.db(), filter, *page)));
  // The log page's client hands it the payload, from which it reads `data` and `total`.
  return answer({{"data", std::move(rows->rows)},
                 {"total", rows->total},
                 {"page", page->page},
                 {"pageSize", page->size}});
}

Reply stats(Ctx& ctx) {
  auto days = query_id(ctx.req, "days");
  if (!days || (*days && (**days < 1 || **days > 90))) return refuse(400, "统计天数须为 1-90");
  return answer_stored(log_stats(ctx.db(), static_cast<int>(days->value_or(7)), ctx.now()));
}

}  // namespace

void register_routes(Router& router, App&) {
  // Both routes share this rule, and the handlers do no role check of their own.
  Access admin = Access::only({Role::Admin});
  router.get("/api/admin/logs", admin, logs);
  router.get("/api/admin/logs/stats", admin, stats);
}

}  // namespace lumora::platform::oplog
