// Feature switches enforced on the server: a customer whose feature is off is refused on that
// feature's routes, whatever the menu shows. Areas add nothing: their path prefixes are listed
// here once.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/http_api.hpp"

namespace lumora::platform {

struct GatedPrefix {
  std::string_view prefix;  // matches itself and everything below it ("P" or "P/…")
  std::string_view feature;
};

// The feature code whose switch guards `path`, if any.
std::optional<std::string_view> feature_for_path(std::string_view path);
std::span<const GatedPrefix> gated_prefixes();

// Refuses a customer whose feature is switched off (403, naming the feature); other roles pass.
ApiResult<void> check_feature(Connection& db, const AuthUser& user, std::string_view feature);

// For work done with no request of the customer's to check (the schedulers): an SQL condition
// that holds while the customer whose id is in `owner_column` may sign in and has the feature
// switched on, a feature without a row of its own counting as on. It binds one parameter, the
// feature code; `owner_column` is the caller's own column name, never outside input.
std::string customer_may_use_sql(std::string_view owner_column);

// Refuses a customer whose feature guarding `path` is switched off (403, naming the feature).
// Other roles and unguarded paths pass. `/api/social` is also opened by `recruit`.
ApiResult<void> check_feature_gate(Connection& db, const AuthUser& user, std::string_view path);

}  // namespace lumora::platform
