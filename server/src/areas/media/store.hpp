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
Result<std::optional<UploadRow>> find_owned(Connection& db, std::int64_t user_id, const std::string& url);

// The type recorded for an address, whoever owns it.
Result<std::optional<std::string>> mime_type_of(Connection& db, const std::string& url);

// Bytes of all files the user has stored (the quota counts them).
Result<std::int64_t> used_bytes(Connection& db, std::int64_t user_id);

// Whether a record of any area still holds the address.
Result<bool> referenced(Connection& db, const std::string& url);

Result<void> delete_upload(Connection& db, std::int64_t id);

}  // namespace lumora::platform::uploads
