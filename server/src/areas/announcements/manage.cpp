// The queries behind announcement management: drafts, publication, withdrawal, archive.
#include "areas/announcements/manage.hpp"

#include "core/records.hpp"
#include "core/sort_order.hpp"

namespace lumora::platform::announcements {
namespace {

// Lists, loads and changes the rows of the announcements table and returns them as JSON records.
// Status and publication time depend on each other, so create and update both pass through
// publication_time before they write. The sort clause for list_all is built beforehand by
// announcement_order.
constexpr const char* kColumns =
    "id, title, content, type, target, status, published_at, created_at, updated_at";

json record_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"title", r.text("title")},
          {"content", r.text("content")},
          {"type", r.text("type")},
          {"target", r.text("target")},
          {"status", r.text("status")},
          {"publishedAt", iso_time_or_null(r.optional_int64("published_at"))},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

// When a published announcement starts to be seen: the time the administrator set, else the
// time it had, else now. Withdrawing keeps only a time still to come (a schedule).
std::optional<std::int64_t> publication_time(const std::string& status,
                                             std::optional<std::int64_t> stored,
                                             const Draft& change, std::int64_t now) {
  // A time named by the change wins even when it is empty, which is how a stored time gets
  // cleared.
  std::optional<std::int64_t> at = change.sets_published_at ? change.published_at : stored;
  // A published row thus has a time in every case. At 1000, a stored 500 or 1500 stays as it is,
  // and none becomes 1000.
  if (status == "published") return at ? at : std::optional<std::int64_t>(now);
  // Applies to archived as well as draft. At 1000, a stored 500 is dropped, so publishing again
  // later starts from that later moment; a stored 1500 survives. A time named in this very change
  // is kept even if it has passed.
  if (!change.sets_published_at && at && *at <= now) return std::nullopt;
  return at;
}

}  // namespace

Result<sql::PageOf<json>> list_all(Connection& db, const std::optional<std::string>& status,
                                   const Page& page, std::string_view order) {
  // The condition that is always true gives and_if a WHERE to extend, whether or not a status is
  // asked for.
  sql::Where where("FROM announcements WHERE 1 = 1");
  where.and_if(status, "status = ?");
  return sql::select_page(db, kColumns, where, order, page.size, page.offset(), record_json);
}

std::expected<std::string, std::string> announcement_order(
    const std::optional<std::string>& sort, const std::optional<std::string>& order) {
  // Pairs the names a request may use with real columns, since the resulting clause goes into the
  // query as SQL text. Status and type repeat across many rows, hence the closing id, which keeps
  // their order steady between pages.
  static constexpr SortColumn kSortable[] = {
      {"createdAt", "created_at"},
      {"publishedAt", "published_at"},
      {"status", "status"},
      {"type", "type"},
  };
  return order_by(sort, order, kSortable, "ORDER BY created_at DESC, id DESC", "id DESC");
}

Result<std::optional<json>> load(Connection& db, std::int64_t id) {
  return sql::one(db, std::string("SELECT ") + kColumns + " FROM announcements WHERE id = ?",
                  record_json, id);
}

// Without a status the row starts as a draft; there is no stored time yet, so only the draft's own
// time or now can apply.
Result<std::int64_t> create(Connection& db, const Draft& d, std::int64_t now) {
  std::string status = d.status.value_or("draft");
  return sql::insert(db,
                     "INSERT INTO announcements (title, content, type, target, status,"
                     " published_at, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                     d.title.value_or(""), d.content.value_or(""), d.type.value_or("info"),
                     d.target.value_or("all"), status,
                     publication_time(status, std::nullopt, d, now), now, now);
}

Result<bool> update(Connection& db, std::int64_t id, const Draft& c, std::int64_t now) {
  // The stored status and time are needed first: a change may name neither, and publication_time
  // works on the merged result.
  auto current = sql::one(
      db, "SELECT status, published_at FROM announcements WHERE id = ?",
      [](sql::Row& r) {
        return std::make_pair(r.text("status"), r.optional_int64("published_at"));
      },
      id);
  if (!current) return fail(current.error());
  if (!*current) return false;
  std::string status = c.status.value_or((*current)->first);
  // An absent member binds NULL and COALESCE keeps the old text. The publication time is set
  // directly instead, because NULL is a real value there and COALESCE would make clearing it
  // impossible.
  return sql::changed(db,
                      "UPDATE announcements SET title = COALESCE(?, title),"
                      " content = COALESCE(?, content), type = COALESCE(?, type),"
                      " target = COALESCE(?, target), status = ?, published_at = ?,"
                      " updated_at = ? WHERE id = ?",
                      c.title, c.content, c.type, c.target, status,
                      publication_time(status, (*current)->second, c, now), now, id);
}

Result<bool> remove(Connection& db, std::int64_t id) {
  return sql::changed(db, "DELETE FROM announcements WHERE id = ?", id);
}

}  // namespace lumora::platform::announcements
