/*
 * Declares the functions that take the server's Router by reference, one per area; some also need
 * the App. They return void, so a caller gets no result to check.
 */
#pragma once

#include "core/http_api.hpp"

namespace lumora::platform::routes {

void auth(Router& router);
void features(Router& router);
void announcements(Router& router);
void tickets(Router& router);
void versions(Router& router);
void support(Router& router);
void desktop(Router& router);
void dev(Router& router, App& app);
void workspace(Router& router, App& app);
void ai_keys(Router& router, App& app);
void ai_calls(Router& router);
void media(Router& router);
void humans(Router& router, App& app);
void account(Router& router, App& app);
void video(Router& router);
void factory(Router& router, App& app);

}  // namespace lumora::platform::routes
