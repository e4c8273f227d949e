// The published announcements a reader's role may see, newest first.
#include "areas/announcements/store.hpp"

#include <optional>

#include "core/query.hpp"
#include "core/records.hpp"

namespace lumora::platform::announcements {
namespace {

// The one target besides `all` a role reads; administrators read every target.
std::optional<std::string_view> own_target(Role role) {
  switch (role) {
    case Role::Admin:
      // No value means no role filter, so the caller adds no clause for administrators.
      return std::nullopt;
    case Role::Agent:
      return "agent";
    case Role::Customer:
      return "user";
  }
  // Reached only by a value outside the enumerators, which then gets the customer's view and not
  // the unfiltered one.
  return "user";
}

// Reads published_at as a plain number, which relies on the query having left out rows where it is
// null.
json announcement_json(sql::Row& r) {
  std::string type = r.text("type");
  std::string published = iso_time(r.int64("published_at"));
  bool important = type == "important";
  return {{"id", r.int64("id")},
          {"title", r.text("title")},
          {"content", r.text("content")},
          {"type", type},
          {"target", r.text("target")},
          {"status", r.text("status")},
          {"important", important},
          {"priority", important ? "high" : "normal"},
          {"publishedAt", published},
          {"startTime", published},
          {"createdAt", iso_time(r.int64("created_at"))}};
}

}  // namespace

Result<json> visible_announcements(Connection& db, Role reader, std::string_view audience,
                                   std::int64_t limit, std::int64_t now) {
  sql::Where where(
      "FROM announcements"
      " WHERE status = 'published' AND published_at IS NOT NULL AND published_at <= ?",
      now);
  // Both target clauses must hold, so `audience` can only narrow what the role sees: a customer
  // asking for `agent` gets just the rows aimed at `all`.
  if (audience != "all") where.and_("(target = 'all' OR target = ?)", std::string(audience));
  if (auto target = own_target(reader)) {
    where.and_("(target = 'all' OR target = ?)", std::string(*target));
  }
  // Rows published in the same second fall back to the higher id, which keeps their order fixed.
  return sql::select_json(db, "id, title, content, type, target, status, published_at, created_at",
                          where, "ORDER BY published_at DESC, id DESC LIMIT ?", announcement_json,
                          limit);
}

}  // namespace lumora::platform::announcements
