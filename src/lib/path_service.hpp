// The page's path service: known folders and lexical path operations.
#pragma once

#include <filesystem>
#include <string>

#include "lib/command_registry.hpp"

namespace lumora {

// The folders a page may ask for; the platform fills them in (empty: unknown here).
struct PathDirs {
  std::filesystem::path app_data, app_config, app_cache, app_log;
  std::filesystem::path download, document, home, picture, video, temp;
  std::filesystem::path cwd;  // what resolve() starts from
};

// The page's path operations: the folders above and lexical path work (resolve, normalize,
// join, dirname, extname, basename, isAbsolute). Nothing touches the disk.
Result<Json> path_op(const std::string& op, const Json& args, const PathDirs& dirs);

}  // namespace lumora
