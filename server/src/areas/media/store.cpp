// The uploads table's queries: owners, quota reservations and whether a file is still used.
#include "areas/media/store.hpp"

#include <algorithm>
#include <string_view>

#include "core/query.hpp"

namespace lumora::platform::uploads {

// Keeps the books on stored uploads and on room promised to uploads still streaming. An upload
// first takes room through reserve_room, which counts both tables against the quota; later its
// uploads row is inserted and the reservation released. Those two steps open no transaction of
// their own, so the caller has to wrap them in one, or the same bytes count twice or not at all in
// between. Database failures come back as errors, apart from empty results.
Result<std::int64_t> insert_upload(Connection& db, const NewUpload& u, std::int64_t now) {
  return sql::insert(
      db,
      "INSERT INTO uploads (user_id, url, stored_name, original_name, mime_type, size, created_at)"
      " VALUES (?, ?, ?, ?, ?, ?, ?)",
      u.user_id, u.url, u.stored_name, u.original_name, u.mime_type, u.size, now);
}

// Ownership is part of the query, so another user's file and an unknown address give the same
// empty result.
Result<std::optional<UploadRow>> find_owned(Connection& db, std::int64_t user_id,
                                            const std::string& url) {
  return sql::one(
      db,
      "SELECT id, stored_name, original_name, mime_type, size FROM uploads WHERE url = ? AND "
      "user_id = ?",
      [](sql::Row& r) {
        return UploadRow{r.int64("id"), r.text("stored_name"), r.text("original_name"),
                         r.text("mime_type"), r.int64("size")};
      },
      url, user_id);
}

Result<std::optional<std::string>> mime_type_of(Connection& db, const std::string& url) {
  return sql::value<std::string>(db, "SELECT mime_type FROM uploads WHERE url = ?", url);
}

Result<std::int64_t> used_bytes(Connection& db, std::int64_t user_id) {
  auto sum =
      sql::value<std::int64_t>(db, "SELECT SUM(size) FROM uploads WHERE user_id = ?", user_id);
  if (!sum) return fail(sum.error());
  // SUM over no rows is NULL, which arrives as an empty value and counts as 0. Reservations are
  // not included here.
  return sum->value_or(0);
}

Result<std::optional<Reservation>> reserve_room(Connection& db, std::int64_t user_id,
                                                std::int64_t quota, std::int64_t wanted,
                                                std::int64_t slack, std::int64_t now) {
  auto tx = Transaction::begin(db);
  if (!tx) return fail(tx.error());
  // Both sums are read inside the transaction that inserts the reservation; split apart, two
  // parallel uploads could each see the same free room.
  auto taken = sql::value<std::int64_t>(
      db,
      "SELECT COALESCE((SELECT SUM(size) FROM uploads WHERE user_id = ?1), 0)"
      " + COALESCE((SELECT SUM(bytes) FROM upload_reservations WHERE user_id = ?1), 0)",
      user_id);
  if (!taken) return fail(taken.error());
  std::int64_t room = quota - taken->value_or(0);
  // With quota 1000 and 700 taken, room is 300. At slack 64, wanted 340 passes (276 fits) and
  // reserves 300, while wanted 400 is refused (336 does not). The separate test for room <= 0
  // matters for small bodies: wanted 50 less 64 is negative and would pass even with nothing left.
  if (room <= 0 || wanted - slack > room) return std::optional<Reservation>();
  std::int64_t bytes = std::min(wanted, room);
  auto id = sql::insert(
      db, "INSERT INTO upload_reservations (user_id, bytes, created_at) VALUES (?, ?, ?)", user_id,
      bytes, now);
  if (!id) return fail(id.error());
  if (auto done = tx->commit(); !done) return fail(done.error());
  return std::optional<Reservation>(Reservation{*id, bytes});
}

Result<void> release_room(Connection& db, std::int64_t reservation_id) {
  auto removed = sql::exec(db, "DELETE FROM upload_reservations WHERE id = ?", reservation_id);
  if (!removed) return fail(removed.error());
  return {};
}

// Deletes the reservations of all users, running uploads included, so it belongs before the first
// upload is admitted.
Result<void> clear_reservations(Connection& db) {
  auto removed = sql::exec(db, "DELETE FROM upload_reservations");
  if (!removed) return fail(removed.error());
  return {};
}

namespace {

// Records of every area that may hold an upload's address. A column that is gone makes the
// check fail, and a failed check keeps the file.
constexpr std::string_view kReferences[] = {
    // Materials may hold the address inside text or in its absolute form.
    "SELECT 1 FROM materials WHERE instr(content, ?1) > 0 OR instr(file_url, ?1) > 0"
    " OR instr(thumbnail, ?1) > 0 OR instr(images, ?1) > 0",
    "SELECT 1 FROM voice_clones WHERE audio_url = ?1 OR sample_url = ?1",
    "SELECT 1 FROM video_clones WHERE source_image_url = ?1 OR source_video_url = ?1"
    " OR video_url = ?1",
    "SELECT 1 FROM digital_humans WHERE avatar = ?1",
};

}  // namespace

// Stops at the first table with a match. An error means "unknown" and must not be taken for false,
// or a file still in use could be lost.
Result<bool> referenced(Connection& db, const std::string& url) {
  for (std::string_view query : kReferences) {
    auto found = sql::value<std::int64_t>(db, std::string(query) + " LIMIT 1", url);
    if (!found) return fail(found.error());
    if (*found) return true;
  }
  return false;
}

// Removes the row only, which frees its quota; the file on disk is left to the caller.
Result<void> delete_upload(Connection& db, std::int64_t id) {
  auto removed = sql::exec(db, "DELETE FROM uploads WHERE id = ?", id);
  if (!removed) return fail(removed.error());
  return {};
}

}  // namespace lumora::platform::uploads
