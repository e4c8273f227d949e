// Rows of the uploads table: which stored file is whose, and who still refers to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/database.hpp"
#include "lib/result.hpp"

namespace lumora::platform::uploads {

struct UploadRow {
  std::int64_t id = 0;
  std::string stored_name;
  std::string original_name;
  std::string mime_type;
  std::int64_t size = 0;
};

struct NewUpload {
  std::int64_t user_id = 0;
  std::string url;
  std::string stored_name;
  std::string original_name;
  std::string mime_type;
  std::int64_t size = 0;
};

// The new row's id.
Result<std::int64_t> insert_upload(Connection& db, const NewUpload& upload, std::int64_t now);

// The row behind an address ("/uploads/…") when `user_id` owns it.
Result<std::optional<UploadRow>> find_owned(Connection& db, std::int64_t user_id,
                                            const std::string& url);

// The type recorded for an address, whoever owns it.
Result<std::optional<std::string>> mime_type_of(Connection& db, const std::string& url);

// Bytes of all files the user has stored (the quota counts them).
Result<std::int64_t> used_bytes(Connection& db, std::int64_t user_id);

// Room taken by an admitted upload while it streams.
struct Reservation {
  std::int64_t id = 0;
  std::int64_t bytes = 0;
};

// Takes room for an upload of at most `wanted` bytes in one write transaction with the check:
// the user's stored files and other reservations leave `quota` minus their sum. Nothing when
// `wanted` less `slack` (room an envelope around the file may take) does not fit; otherwise
// the reservation holds `wanted` or the whole remaining room, whichever is smaller.
Result<std::optional<Reservation>> reserve_room(Connection& db, std::int64_t user_id,
                                                std::int64_t quota, std::int64_t wanted,
                                                std::int64_t slack, std::int64_t now);
Result<void> release_room(Connection& db, std::int64_t reservation_id);
// At start: no upload of an earlier run is still streaming.
Result<void> clear_reservations(Connection& db);

// Whether a record of any area still holds the address.
Result<bool> referenced(Connection& db, const std::string& url);

Result<void> delete_upload(Connection& db, std::int64_t id);

}  // namespace lumora::platform::uploads
