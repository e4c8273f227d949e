// Files customers upload (`/api/upload`) and files the server makes for them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database.hpp"
#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform::uploads {

struct StoredUpload {
  std::int64_t id = 0;
  std::int64_t user_id = 0;
  // Public address, "/uploads/<user>/<generated name>".
  std::string url;
  std::filesystem::path path;
  std::string original_name;
  std::string mime_type;
  std::int64_t size = 0;
};

// What a file is, judged by its first bytes against the allow-list of picture,
// audio and video kinds; nothing for anything else.
struct MediaKind {
  const char* extension;
  const char* mime_type;
};
std::optional<MediaKind> sniff_media(std::string_view head);

// The stored file behind an upload address ("/uploads/…", or the same path on an
// absolute http(s) address), only when `user_id` owns it; nothing otherwise.
Result<std::optional<StoredUpload>> owned_upload(const Settings& settings, Connection& db,
                                                 std::int64_t user_id, std::string_view url);

// Stores bytes as a new upload of `user_id` under a generated name.
Result<StoredUpload> store_bytes(const Settings& settings, Connection& db, std::int64_t user_id,
                                 std::string_view bytes, const MediaKind& kind,
                                 std::string_view original_name, std::int64_t now);

// Moves a finished file (on the same file system, e.g. made in uploads_dir()/tmp)
// in as a new upload of `user_id`.
Result<StoredUpload> adopt_file(const Settings& settings, Connection& db, std::int64_t user_id,
                                const std::filesystem::path& file, const MediaKind& kind,
                                std::string_view original_name, std::int64_t now);

// Removes the uploads behind `urls` (the user's own, "/uploads/…") that no record refers to
// any more: the row and the file. Called after the record that held them was deleted.
Result<void> release_unreferenced(const Settings& settings, Connection& db, std::int64_t user_id,
                                  const std::vector<std::string>& urls);

// A private scratch folder on the uploads' file system for files being made.
Result<std::filesystem::path> scratch_dir(const Settings& settings);

}  // namespace lumora::platform::uploads
