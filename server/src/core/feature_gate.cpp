// Which feature a path belongs to, and the refusal when that feature is off for the customer.
#include "core/feature_gate.hpp"

#include <array>

#include "core/query.hpp"

namespace lumora::platform {
namespace {

// The AI chat (`/api/ai-chat`) also serves the business assistant outside the factory, so it
// stays open; the factory's own records and video work are guarded.
constexpr std::array<GatedPrefix, 11> kGated{{
    {"/api/ai-enhanced", "factory"},
    {"/api/video-edit", "factory"},
    {"/api/video-voice", "factory"},
    {"/api/video-jobs", "factory"},
    {"/api/recruitment", "recruit"},
    {"/api/social", "leads"},
    {"/api/comment-delivery", "leads"},
    {"/api/auto-comment", "leads"},
    {"/api/acquisition", "leads"},
    {"/api/share", "referral"},
    {"/api/referral", "referral"},
}};

// Paths a second feature also opens. Platform accounts serve lead acquisition (short-video
// platforms) and recruitment (job platforms); the social routes check the platform's own feature
// where an account is authorised.
constexpr std::array<GatedPrefix, 1> kAlsoOpenedBy{{{"/api/social", "recruit"}}};

bool under(std::string_view path, std::string_view prefix) {
  if (path.substr(0, prefix.size()) != prefix) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

}  // namespace

std::span<const GatedPrefix> gated_prefixes() { return kGated; }

std::optional<std::string_view> feature_for_path(std::string_view path) {
  for (const GatedPrefix& gated : kGated) {
    if (under(path, gated.prefix)) return gated.feature;
  }
  return std::nullopt;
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

ApiResult<void> check_feature_gate(Connection& db, const AuthUser& user, std::string_view path) {
  if (user.role != Role::Customer) return {};
  auto feature = feature_for_path(path);
  if (!feature) return {};
  auto gate = check_feature(db, user, *feature);
  if (gate) return gate;
  for (const GatedPrefix& also : kAlsoOpenedBy) {
    if (!under(path, also.prefix)) continue;
    auto other = check_feature(db, user, also.feature);
    if (!other && other.error().status != 403) return other;
    if (other) return {};
  }
  return gate;
}

}  // namespace lumora::platform
