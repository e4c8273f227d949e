// Digital humans and clone records of one owner: every query of the area's routes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/http_api.hpp"
#include "core/query.hpp"

namespace lumora::platform::humans {

struct HumanInput {
  std::string name, description, gender, style, voice;
};

Result<json> list_humans(Connection& db, std::int64_t owner);
Result<std::optional<json>> load_human(Connection& db, std::int64_t owner, std::int64_t id);
Result<std::int64_t> insert_human(Connection& db, std::int64_t owner, const HumanInput& in,
                                  std::int64_t now);
Result<void> update_human(Connection& db, std::int64_t owner, std::int64_t id, const HumanInput& in,
                          std::int64_t now);

// The two clone tables share their shape of access: listed, loaded and deleted by owner.
enum class CloneTable { Voice, Video };
Result<json> list_clones(Connection& db, CloneTable table, std::int64_t owner);
Result<std::optional<json>> load_clone(Connection& db, CloneTable table, std::int64_t owner,
                                       std::int64_t id);
// The addresses of files the record held, or nothing when the owner has no such record.
Result<std::optional<std::vector<std::string>>> delete_clone(Connection& db, CloneTable table,
                                                             std::int64_t owner, std::int64_t id);
// A job no worker will take fails at once rather than wait for ever.
Result<void> fail_clone(Connection& db, CloneTable table, std::int64_t id, const std::string& why);

struct VoiceInput {
  std::string name, description, gender, language, audio_url;
};
Result<std::int64_t> insert_voice(Connection& db, std::int64_t owner, const VoiceInput& in,
                                  std::int64_t now);

struct VideoInput {
  std::string name, description, type;
  std::optional<std::int64_t> human_id;
  std::optional<std::string> source_image, source_video;
};
// Also counts a use of the chosen human.
Result<std::int64_t> insert_video(Connection& db, std::int64_t owner, const VideoInput& in,
                                  std::int64_t now);

}  // namespace lumora::platform::humans
