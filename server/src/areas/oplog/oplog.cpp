// Writing operation log entries for the signed-in actor; a failed write is only logged.
#include "areas/oplog/oplog.hpp"

#include <spdlog/spdlog.h>

#include "areas/oplog/store.hpp"
#include "core/security.hpp"

namespace lumora::platform::oplog {

// Copies the actor, the entry's texts, the client address and the time into a record and stores
// it. note finds the signed-in caller and passes on to note_as; neither tells its caller of a
// failure.
void note_as(Ctx& ctx, const AuthUser& actor, const Entry& entry) {
  Record record{actor.id,
                actor.name,
                actor.phone,
                std::string(role_name(actor.role)),
                std::string(entry.action),
                std::string(entry.target),
                std::string(entry.detail),
                ctx.req.remote_addr,
                ctx.now()};
  if (auto ok = add_record(ctx.db(), record); !ok) {
    spdlog::warn("operation log not written: {}", ok.error());
  }
}

void note(Ctx& ctx, const Entry& entry) {
  // Without a user there is nothing to dereference below, so the entry is dropped.
  if (!ctx.user) {
    spdlog::warn("operation log: {} without a signed-in caller", entry.action);
    return;
  }
  note_as(ctx, *ctx.user, entry);
}

}  // namespace lumora::platform::oplog
