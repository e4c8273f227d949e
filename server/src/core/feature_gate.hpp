// Feature switches enforced on the server: a customer whose feature is off is refused on that
// feature's routes, whatever the menu shows. The core knows no area's paths or features: each
// area declares the prefixes it guards (`Area::gates`) and the app collects them here.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/http_api.hpp"

namespace lumora::platform {

struct Area;

// Routes under `prefix` ("P" itself and "P/…") that a customer reaches with `feature` on, or
// with `also_opened_by` on where a second feature serves the same routes. A refusal names
// `feature`.
struct GatedPrefix {
  std::string_view prefix;
  std::string_view feature;
  std::string_view also_opened_by = {};
};

// Every area's gated prefixes, in the area list's order.
class FeatureGates {
 public:
  FeatureGates() = default;
  // Refuses a prefix that another area already guards (or one that lies under it): which of
  // the two would decide is then a matter of list order, never what either area meant.
  static Result<FeatureGates> of(std::span<const Area* const> areas);

  // The feature whose switch guards `path`, if any.
  std::optional<std::string_view> feature_for_path(std::string_view path) const;
  // Refuses a customer whose feature guarding `path` is switched off (403, naming the
  // feature). Other roles and unguarded paths pass.
  ApiResult<void> check(Connection& db, const AuthUser& user, std::string_view path) const;

 private:
  const GatedPrefix* gate_for(std::string_view path) const;
  std::vector<GatedPrefix> gates_;
};

// Refuses a customer whose feature is switched off (403, naming the feature); other roles pass.
ApiResult<void> check_feature(Connection& db, const AuthUser& user, std::string_view feature);

// For work done with no request of the customer's to check (the schedulers): an SQL condition
// that holds while the customer whose id is in `owner_column` may sign in and has the feature
// switched on, a feature without a row of its own counting as on. It binds one parameter, the
// feature code; `owner_column` is the caller's own column name, never outside input.
std::string customer_may_use_sql(std::string_view owner_column);

}  // namespace lumora::platform
