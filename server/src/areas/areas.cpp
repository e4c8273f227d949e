// The area list in registration order, and what the app asks of every area.
#include "areas/areas.hpp"

#include <array>

namespace lumora::platform {

// Each area's folder defines its entry.
namespace auth {
// Gathers the entries that the area folders define into one fixed array of pointers and hands it
// out as a span. Each entry is only declared here, inside its area's namespace, so a new area
// needs both a declaration and a place in the array; a declaration alone registers nothing.
extern const Area kArea;
}
namespace features {
extern const Area kArea;
}
namespace announcements {
extern const Area kArea;
}
namespace tickets {
extern const Area kArea;
}
namespace versions {
extern const Area kArea;
}
namespace support {
extern const Area kArea;
}
namespace desktop {
extern const Area kArea;
}
namespace dev {
extern const Area kArea;
}
namespace workspace {
extern const Area kArea;
}
namespace ai {
extern const Area kArea;
}
namespace media {
extern const Area kArea;
}
namespace humans {
extern const Area kArea;
}
namespace account {
extern const Area kArea;
}
namespace factory {
extern const Area kArea;
}
namespace ledger {
extern const Area kArea;
}
namespace agent {
extern const Area kArea;
}
namespace referral {
extern const Area kArea;
}
namespace social {
extern const Area kArea;
}
namespace leads {
extern const Area kArea;
}
namespace recruitment {
extern const Area kArea;
}
namespace oplog {
extern const Area kArea;
}
namespace providers {
extern const Area kArea;
}
namespace admin {
extern const Area kArea;
}

namespace areas {

std::span<const Area* const> all() {
  // The array takes its size from the list.
  static constexpr std::array kAll{
      &auth::kArea,      &features::kArea, &announcements::kArea, &tickets::kArea,
      &versions::kArea,  &support::kArea,  &desktop::kArea,       &dev::kArea,
      &workspace::kArea, &ai::kArea,       &media::kArea,         &humans::kArea,
      &account::kArea,   &factory::kArea,  &ledger::kArea,        &agent::kArea,
      &referral::kArea,  &social::kArea,   &leads::kArea,         &oplog::kArea,
      &providers::kArea, &admin::kArea,    &recruitment::kArea,
  };
  // The array's order counts, not that of the declarations: recruitment is declared before oplog
  // yet comes last. The array is static, so the span outlives the call, and it holds addresses
  // only, so no entry is read while it is built.
  return kAll;
}

}  // namespace areas
}  // namespace lumora::platform
