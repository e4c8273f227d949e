// The content factory's history queries, each for one owner.
#include "areas/factory/store.hpp"

#include "core/json_text.hpp"
#include "core/records.hpp"

namespace lumora::platform::factory {
namespace {

// Lists, adds and deletes entries of ai_history, each statement bound to the owner's id, with no
// state shared beyond the connection passed in. A listing runs one page query and turns each row
// into the JSON of the answer here, parsing the stored config text back into a value.
json history_json(sql::Row& r) {
  json config = parse_json(r.text("config"));
  // Config text that does not parse is shown as null, so one bad row does not spoil the page.
  if (config.is_discarded()) config = nullptr;
  return {{"id", r.int64("id")},
          {"category", r.text("category")},
          {"content", r.text("content")},
          {"config", std::move(config)},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"status", r.text("status")},
          {"provider", r.text("provider")},
          {"model", r.text("model")},
          {"feature", r.text("feature")},
          {"source", r.text("source")}};
}

}  // namespace

Result<sql::PageOf<json>> list_history(Connection& db, std::int64_t owner, const Page& page) {
  // The id settles the order of entries with the same created_at, so it stays the same from one
  // page to the next.
  return sql::page(db,
                   {"id, category, content, config, created_at, status, provider, model, feature,"
                    " source",
                    "FROM ai_history WHERE user_id = ?", "ORDER BY created_at DESC, id DESC"},
                   page.size, page.offset(), history_json, owner);
}

Result<std::int64_t> insert_history(Connection& db, std::int64_t owner, const HistoryInput& in,
                                    std::int64_t now) {
  // The table's CHECK takes only 'success' and 'failed' as status; any other value makes the
  // insert fail.
  return sql::insert(db,
                     "INSERT INTO ai_history (user_id, feature, category, content, config, status,"
                     " provider, model, source, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     owner, in.feature, in.category, in.content, in.config, in.status, in.provider,
                     in.model, in.source, now);
}

Result<bool> delete_history(Connection& db, std::int64_t owner, std::int64_t id) {
  return sql::changed(db, "DELETE FROM ai_history WHERE id = ? AND user_id = ?", id, owner);
}

}  // namespace lumora::platform::factory
