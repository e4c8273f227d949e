// Feature switches of the demo customers: the second one goes without referrals.
#include "areas/features/seed.hpp"

#include "core/query.hpp"

namespace lumora::platform::features {

Result<void> seed_demo(Connection& db, const DemoUsers& users) {
  // The rest keep the default (on).
  auto off = sql::exec(db, "INSERT INTO user_features (user_id, code, enabled) VALUES (?, ?, 0)",
                       users.second_customer, "referral");
  if (!off) return fail(off.error());
  return {};
}

}  // namespace lumora::platform::features
