// The auth area's entry in the area list: what it hands the app.
#include "core/area.hpp"

#include "areas/auth/routes.hpp"
#include "areas/auth/schema.hpp"

namespace lumora::platform::auth {
namespace {

constexpr Migration kSchema[] = {{20, schema::kResetFailures},
                                 {21, schema::kReferrer},
                                 {40, schema::kInitialPasswordFlag},
                                 {41, schema::kAddressWindows}};

}  // namespace

extern const Area kArea{.name = "auth", .schema = kSchema, .routes = register_routes};

}  // namespace lumora::platform::auth
