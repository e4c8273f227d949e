// Feature switches: the catalogue joined with one user's own settings.
#pragma once

#include <cstdint>

#include "core/http_api.hpp"

namespace lumora::platform::features {

// Every feature with `code`, `name`, `description` and whether it is on for the user.
Result<json> list_features(Connection& db, std::int64_t user_id);

}  // namespace lumora::platform::features
