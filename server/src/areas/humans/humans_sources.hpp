// What the clone area takes from the rest of the server: keys, uploads, settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "areas/humans/clone_worker.hpp"
#include "core/app.hpp"

namespace lumora::platform::humans {

WorkerConfig worker_config(const Settings& settings, Clock& clock);
// The stored file of an /uploads/… address, only when `user` owns it.
std::optional<std::filesystem::path> upload_file_of(const Settings& settings, Connection& db,
                                                    std::int64_t user, const std::string& url);

}  // namespace lumora::platform::humans
