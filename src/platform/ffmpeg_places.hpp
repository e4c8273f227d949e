// Where each platform looks for FFmpeg before the PATH search.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace lumora::platform {

// The fixed places where users usually put FFmpeg, in the order they are tried,
// each an absolute path written exactly as it is reported when found. The
// profile-folder entry is left out when the folder cannot be determined. The working
// directory is never one of them: a downloaded folder holding an "ffmpeg" must not
// get it run.
std::vector<std::string> ffmpeg_candidates();

// An existing regular file (links followed) that this process may execute.
bool is_executable_file(const std::string& path);

// What the search-path step printed: its exit code and its standard output,
// one match per line, first match first.
struct PathLookup {
  std::int32_t exit_code = 0;
  std::string out;
};

// The search-path step for "ffmpeg" (`where` on Windows; a PATH walk like `which`
// elsewhere, over absolute entries only). The error is the description of the
// operating-system error.
std::expected<PathLookup, std::string> lookup_ffmpeg_on_search_path();

}  // namespace lumora::platform
