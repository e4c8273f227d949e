// Account area of a customer: usage, subscription, staff.
#include "app.hpp"
#include "routes.hpp"

namespace lumora::platform::routes {

void account(Router&, App&) {}

}  // namespace lumora::platform::routes
