// Development-only outbox: the messages an SMS gateway would have sent.
#include "areas/dev/routes.hpp"

#include "core/app.hpp"
#include "core/http_api.hpp"
#include "core/records.hpp"

namespace lumora::platform::dev {

void register_routes(Router& router, App& app) {
  // Absent (404 like any unknown route) unless LUMORA_DEV_OUTBOX is set.
  if (!app.settings.dev_outbox) return;
  router.get("/api/dev/outbox", Access::open(), [](Ctx& ctx) -> Reply {
    auto phone = query(ctx.req, "phone");
    if (!phone) return refuse(400, "缺少参数 phone");
    json list = json::array();
    for (const auto& message : ctx.app.outbox.for_phone(*phone)) {
      list.push_back({{"phone", message.phone},
                      {"text", message.text},
                      {"createdAt", iso_time(message.created_at)}});
    }
    return answer(std::move(list));
  });
}

}  // namespace lumora::platform::dev
