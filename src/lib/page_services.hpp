// What the window's pages may reach besides the host's commands.
#pragma once

#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lumora {

// The services that the window's pages may reach besides the host's own commands, and the
// operations granted to the main window. Anything else is refused before it runs.
Result<void> check_page_permission(std::string_view service, std::string_view op);

// The opener hands only web, mail and telephone addresses to the desktop.
bool opener_allows(std::string_view url);

}  // namespace lumora
