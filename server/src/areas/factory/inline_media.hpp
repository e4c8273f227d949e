// Records written before generated media became uploads may hold pictures as inline data
// addresses. At start those move into files: each becomes one of its owner's uploads and
// the record refers to it by address.
#pragma once

#include <cstdint>

#include "core/database.hpp"
#include "core/settings.hpp"
#include "lib/result.hpp"

namespace lumora::platform::factory {

struct MovedMedia {
  std::int64_t materials = 0;  // records changed
  std::int64_t history = 0;
  std::int64_t files = 0;  // uploads written
};

// Idempotent: a second run finds nothing left to move. A picture whose bytes are of no
// known kind (an SVG, say) stays an inline address in the material's picture list, never
// in its text; such data in a history text is dropped.
Result<MovedMedia> move_inline_media(const Settings& settings, Connection& db, std::int64_t now);

}  // namespace lumora::platform::factory
