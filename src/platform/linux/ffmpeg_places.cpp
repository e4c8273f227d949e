// Linux places of FFmpeg and the PATH search.
#include "platform/ffmpeg_places.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace lumora::platform {
namespace {

constexpr std::string_view kExecutable = "ffmpeg";

std::string join(std::string_view dir, std::string_view tail) {
  std::string joined(dir);
  if (!joined.empty() && joined.back() != '/') joined.push_back('/');
  joined.append(tail);
  return joined;
}

}  // namespace

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> ffmpeg_candidates() {
  std::vector<std::string> list{"/usr/local/bin/ffmpeg", "/opt/ffmpeg/bin/ffmpeg"};
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') list.push_back(join(home, "ffmpeg/bin/ffmpeg"));
  return list;
}

std::expected<PathLookup, std::string> lookup_ffmpeg_on_search_path() {
  // Walks PATH the way `which -a` does and prints the same lines, so the caller
  // treats both platforms alike. Empty and relative entries name the working
  // directory, which is never searched.
  PathLookup lookup{1, {}};
  const char* path = std::getenv("PATH");
  if (path == nullptr) return lookup;
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    std::string candidate = join(dir, kExecutable);
    if (dir.starts_with('/') && is_executable_file(candidate)) {
      lookup.out += candidate;
      lookup.out.push_back('\n');
      lookup.exit_code = 0;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return lookup;
}

}  // namespace lumora::platform
