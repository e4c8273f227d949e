// The digital-human area's queries: humans, voice and video clones of one owner.
#include "areas/humans/store.hpp"

#include "core/records.hpp"

namespace lumora::platform::humans {
namespace {

// Builds and runs the SQL for digital_humans, voice_clones and video_clones, and turns rows into
// the JSON that clients receive. A column list pairs with a converter that reads those columns by
// name, and the list and load functions append their own WHERE clause to it. The two clone tables
// share their list, load, delete and fail functions, which get the table's details from shape().
// Apart from fail_clone, the functions filter by or store the owner's id. Deleting a clone and
// inserting a video run in a transaction, because their steps must succeed together.
constexpr const char* kHumanColumns =
    "SELECT id, name, gender, style, voice, status, usage_count, avatar, description, created_at,"
    " updated_at FROM digital_humans";

// Reads by column name, so a field added here must also be added to kHumanColumns. The avatar may
// be null and is passed on as JSON null.
json human_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"gender", r.text("gender")},
          {"style", r.text("style")},
          {"voice", r.text("voice")},
          {"status", r.text("status")},
          {"usageCount", r.int64("usage_count")},
          {"avatar", r.text_or_null("avatar")},
          {"description", r.text("description")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

constexpr const char* kVoiceColumns =
    "SELECT id, name, description, gender, language, audio_url, status, progress, sample_url,"
    " provider, fail_reason, created_at, updated_at FROM voice_clones";

// sample_url, provider and fail_reason are read as nullable because insert_voice does not set
// them.
json voice_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"description", r.text("description")},
          {"gender", r.text("gender")},
          {"language", r.text("language")},
          {"audioUrl", r.text("audio_url")},
          {"status", r.text("status")},
          {"progress", r.int64("progress")},
          {"sampleUrl", r.text_or_null("sample_url")},
          {"provider", r.text_or_null("provider")},
          {"failReason", r.text_or_null("fail_reason")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

constexpr const char* kVideoColumns =
    "SELECT id, name, type, description, human_id, source_image_url, source_video_url, status,"
    " progress, video_url, provider, fail_reason, created_at, updated_at FROM video_clones";

// human_id and both source addresses can be null, since a video needs no human and keeps at most
// the one source its type uses.
json video_json(sql::Row& r) {
  return {{"id", r.int64("id")},
          {"name", r.text("name")},
          {"type", r.text("type")},
          {"description", r.text("description")},
          {"humanId", r.int64_or_null("human_id")},
          {"sourceImageUrl", r.text_or_null("source_image_url")},
          {"sourceVideoUrl", r.text_or_null("source_video_url")},
          {"status", r.text("status")},
          {"progress", r.int64("progress")},
          {"videoUrl", r.text_or_null("video_url")},
          {"provider", r.text_or_null("provider")},
          {"failReason", r.text_or_null("fail_reason")},
          {"createdAt", iso_time(r.int64("created_at"))},
          {"updatedAt", iso_time(r.int64("updated_at"))}};
}

// What the shared clone functions need to know about a table. Table names cannot be bound as ?
// parameters, so they are joined into the SQL text, which is why they come from constants here and
// not from a request.
struct CloneShape {
  const char* table;
  const char* columns;
  json (*to_json)(sql::Row&);
};

// Whatever is not Voice is treated as Video, so a further CloneTable value needs its own branch
// here and in delete_clone.
CloneShape shape(CloneTable table) {
  if (table == CloneTable::Voice) return {"voice_clones", kVoiceColumns, voice_json};
  return {"video_clones", kVideoColumns, video_json};
}

// Appended directly to a column list, hence the leading space. The id settles the order of rows
// with the same created_at, and the single ? takes the owner.
constexpr const char* kNewestFirst = " WHERE user_id = ? ORDER BY created_at DESC, id DESC";

}  // namespace

Result<json> list_humans(Connection& db, std::int64_t owner) {
  return sql::json_rows(db, std::string(kHumanColumns) + kNewestFirst, human_json, owner);
}

// An error means the query failed; an empty optional means no such row for this owner, whether the
// id is unknown or someone else's.
Result<std::optional<json>> load_human(Connection& db, std::int64_t owner, std::int64_t id) {
  return sql::one(db, std::string(kHumanColumns) + " WHERE id = ? AND user_id = ?", human_json, id,
                  owner);
}

// New humans start as 'active' with equal creation and update times. Bound values follow the
// column list, which differs from the member order of HumanInput.
Result<std::int64_t> insert_human(Connection& db, std::int64_t owner, const HumanInput& in,
                                  std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO digital_humans (user_id, name, gender, style, voice, description,"
                     " status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 'active', ?, ?)",
                     owner, in.name, in.gender, in.style, in.voice, in.description, now, now);
}

Result<void> update_human(Connection& db, std::int64_t owner, std::int64_t id, const HumanInput& in,
                          std::int64_t now) {
  auto changed = sql::exec(db,
                           "UPDATE digital_humans SET name = ?, gender = ?, style = ?, voice = ?,"
                           " description = ?, updated_at = ? WHERE id = ? AND user_id = ?",
                           in.name, in.gender, in.style, in.voice, in.description, now, id, owner);
  // A statement that matched no row still counts as success, so a caller that must know has to
  // load the human again, as change_human does.
  if (!changed) return fail(changed.error());
  return {};
}

Result<json> list_clones(Connection& db, CloneTable table, std::int64_t owner) {
  CloneShape s = shape(table);
  return sql::json_rows(db, std::string(s.columns) + kNewestFirst, s.to_json, owner);
}

Result<std::optional<json>> load_clone(Connection& db, CloneTable table, std::int64_t owner,
                                       std::int64_t id) {
  CloneShape s = shape(table);
  return sql::one(db, std::string(s.columns) + " WHERE id = ? AND user_id = ?", s.to_json, id,
                  owner);
}

// Returns the addresses the deleted row held, so that the caller can release the files. An empty
// optional means there was no row to delete, while an empty list means the row is gone and had no
// files, as with a digital_human video that has no result yet.
Result<std::optional<std::vector<std::string>>> delete_clone(Connection& db, CloneTable table,
                                                             std::int64_t owner, std::int64_t id) {
  using Files = std::vector<std::string>;
  // The aliases give both tables the same three columns, so one reader serves them; voices have
  // two addresses and fill the third with NULL.
  std::string files = table == CloneTable::Voice
                          ? "SELECT audio_url AS a, sample_url AS b, NULL AS c FROM voice_clones"
                          : "SELECT source_image_url AS a, source_video_url AS b, video_url AS c"
                            " FROM video_clones";
  // Reading the addresses and deleting the row belong together: once the row is gone, nothing here
  // could tell which files it used.
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto found = sql::one(
      db, files + " WHERE id = ? AND user_id = ?",
      [](sql::Row& row) {
        Files out;
        for (const char* column : {"a", "b", "c"}) {
          // Null and empty addresses are skipped, so a voice without a sample yields a list
          // holding just its audio address.
          if (auto url = row.optional_text(column); url && !url->empty()) out.push_back(*url);
        }
        return out;
      },
      id, owner);
  if (!found) return fail(found.error());
  if (!*found) return std::optional<Files>();
  auto gone = sql::exec(
      db, std::string("DELETE FROM ") + shape(table).table + " WHERE id = ? AND user_id = ?", id,
      owner);
  if (!gone) return fail(gone.error());
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return found;
}

// Takes no owner, unlike the other clone functions, so the id must come from the program's own job
// handling. It changes the status and the reason and leaves the progress as it was.
Result<void> fail_clone(Connection& db, CloneTable table, std::int64_t id, const std::string& why) {
  auto failed = sql::exec(db,
                          std::string("UPDATE ") + shape(table).table +
                              " SET status = 'failed', fail_reason = ? WHERE id = ?",
                          why, id);
  if (!failed) return fail(failed.error());
  return {};
}

// The row starts as 'processing' at 0 per cent, so it can be listed before a worker has touched
// it.
Result<std::int64_t> insert_voice(Connection& db, std::int64_t owner, const VoiceInput& in,
                                  std::int64_t now) {
  return sql::insert(db,
                     "INSERT INTO voice_clones (user_id, name, description, gender, language,"
                     " audio_url, status, progress, created_at, updated_at)"
                     " VALUES (?, ?, ?, ?, ?, ?, 'processing', 0, ?, ?)",
                     owner, in.name, in.description, in.gender, in.language, in.audio_url, now,
                     now);
}

// Storing the video and counting the use of its human happen in one transaction, so a failed count
// returns before the commit instead of keeping an uncounted video.
Result<std::int64_t> insert_video(Connection& db, std::int64_t owner, const VideoInput& in,
                                  std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  auto id = sql::insert(db,
                        "INSERT INTO video_clones (user_id, human_id, name, type, description,"
                        " source_image_url, source_video_url, status, progress, created_at,"
                        " updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'processing', 0, ?, ?)",
                        owner, in.human_id, in.name, in.type, in.description, in.source_image,
                        in.source_video, now, now);
  if (!id) return fail(id.error());
  // A human with usage_count 4 goes to 5 here. delete_clone does not lower it, so the number tells
  // how many videos were created with the human, not how many still exist.
  if (in.human_id) {
    auto counted = sql::exec(db,
                             "UPDATE digital_humans SET usage_count = usage_count + 1"
                             " WHERE id = ? AND user_id = ?",
                             *in.human_id, owner);
    if (!counted) return fail(counted.error());
  }
  // The id is handed out after the commit, so a worker given this id can find the row.
  if (auto ok = tx->commit(); !ok) return fail(ok.error());
  return *id;
}

}  // namespace lumora::platform::humans
