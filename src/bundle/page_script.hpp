// The script every embedded page runs first, filled with this run's values.
#pragma once

#include <string>
#include <string_view>

namespace lumora::bundle {

struct PageScriptValues {
  std::string app_name;
  std::string app_version;
  std::string identifier;
  std::string media_base;            // where the host shows videos it wrote; empty when it cannot
  std::string test_platform_origin;  // test builds only: the platform server the site calls
};

// The script that runs before a page's own scripts in every embedded page: application
// events and the global API object window.__LUMORA__, which reaches the host through the
// bridge script.
std::string page_script(const PageScriptValues& values);

// The bridge to the host, run in an isolated script world of every embedded page: it alone
// holds the per-run token that every message to the host carries.
std::string bridge_script(std::string_view token);

}  // namespace lumora::bundle
