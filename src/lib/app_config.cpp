// The per-user folders the application's identity leads to.
#include "lib/app_config.hpp"

#include <cstdlib>

namespace lumora::app_config {
namespace {

std::filesystem::path xdg_dir(const char* variable, const char* fallback_below_home) {
  // An empty or relative value is ignored, so "data" falls through to the HOME path.
  if (const char* dir = std::getenv(variable); dir && *dir == '/') {
    return std::filesystem::path(dir) / kIdentifier;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / fallback_below_home / kIdentifier;
}

}  // namespace

std::filesystem::path data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path cache_dir() { return xdg_dir("XDG_CACHE_HOME", ".cache"); }

}  // namespace lumora::app_config
