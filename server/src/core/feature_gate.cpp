// Which feature a path belongs to, and the refusal when that feature is off for the customer.
#include "core/feature_gate.hpp"

#include "core/area.hpp"
#include "core/query.hpp"

namespace lumora::platform {
namespace {

// Decides which feature switch guards a path and whether a customer may pass it. FeatureGates::of
// gathers the areas' prefixes and fails on an overlap, so at most one gate matches a path and
// gate_for can stop at the first hit. FeatureGates::check finds the gate, asks check_feature about
// its main feature and, if that is refused, about the alternative one. Prefixes match whole path
// segments: "/a/b" covers "/a/b/c" but not "/a/bc".
bool under(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) != prefix) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

}  // namespace

Result<FeatureGates> FeatureGates::of(std::span<const Area* const> areas) {
  FeatureGates out;
  for (const Area* area : areas) {
    for (const GatedPrefix& gate : area->gates) {
      for (const GatedPrefix& known : out.gates_) {
        // Tested both ways because either prefix may be the wider one; equal prefixes fail too.
        if (under(gate.prefix, known.prefix) || under(known.prefix, gate.prefix)) {
          return fail("功能开关路径重复: " + std::string(gate.prefix) + " (" +
                      std::string(area->name) + ")");
        }
      }
      out.gates_.push_back(gate);
    }
  }
  return out;
}

const GatedPrefix* FeatureGates::gate_for(std::string_view path) const {
  for (const GatedPrefix& gate : gates_) {
    if (under(path, gate.prefix)) return &gate;
  }
  return nullptr;
}

std::optional<std::string_view> FeatureGates::feature_for_path(std::string_view path) const {
  const GatedPrefix* gate = gate_for(path);
  if (!gate) return std::nullopt;
  return gate->feature;
}

ApiResult<void> check_feature(Connection& db, const AuthUser& user, std::string_view feature) {
  if (user.role != Role::Customer) return {};
  struct Switch {
    std::string name;
    bool enabled = true;
  };
  // A feature without a row of its own counts as on, as in the customer's feature list.
  auto found = sql::one(
      db,
      "SELECT f.name, COALESCE(uf.enabled, 1) AS enabled FROM features f"
      " LEFT JOIN user_features uf ON uf.code = f.code AND uf.user_id = ? WHERE f.code = ?",
      [](sql::Row& r) {
        return Switch{r.text("name"), r.flag("enabled")};
      },
      user.id, std::string(feature));
  if (!found) return server_error(found.error());
  // A feature code missing from the table finds no row and passes, like a switch that is on.
  if (!*found || (*found)->enabled) return {};
  return refuse(403, "您的账号未开通「" + (*found)->name + "」功能，请联系您的代理商开通");
}

std::string customer_may_use_sql(std::string_view owner_column) {
  const std::string owner(owner_column);
  return "EXISTS (SELECT 1 FROM users su WHERE su.id = " + owner +
         " AND su.status = 'active') AND COALESCE((SELECT sf.enabled FROM user_features sf"
         " WHERE sf.user_id = " +
         owner + " AND sf.code = ?), 1) = 1";
}

ApiResult<void> FeatureGates::check(Connection& db, const AuthUser& user,
                                    std::string_view path) const {
  if (user.role != Role::Customer) return {};
  const GatedPrefix* gate = gate_for(path);
  if (!gate) return {};
  auto refused = check_feature(db, user, gate->feature);
  // Despite its name, `refused` converts to true when the customer passed.
  if (refused || gate->also_opened_by.empty()) return refused;
  auto other = check_feature(db, user, gate->also_opened_by);
  // A failed lookup is reported as itself, while a 403 falls through so that the answer names the
  // gate's main feature.
  if (!other && other.error().status != 403) return other;
  if (other) return {};
  return refused;
}

}  // namespace lumora::platform
