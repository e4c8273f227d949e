#pragma once

#include <string>
#include <string_view>

namespace lumora::bundle {

struct PageScriptValues {
  std::string token;       // per-run secret that every message to the host carries
  std::string app_name;
  std::string app_version;
  std::string identifier;
  std::string media_base;  // where the host shows videos it wrote; empty when it cannot
};

// The script that runs before a page's own scripts in every embedded page: the command
// bridge, application events, and the global API object window.__LUMORA__.
std::string page_script(const PageScriptValues& values);

}  // namespace lumora::bundle
