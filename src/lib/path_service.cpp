// The page's path operations: folder lookups and lexical path work on text alone.
#include "lib/path_service.hpp"

#include <array>
#include <utility>

namespace lumora {
namespace {

namespace fs = std::filesystem;

Result<std::string> text_arg(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || !it->is_string())
    return fail(std::string("路径参数 ") + name + " 应为文本");
  return it->get<std::string>();
}

// One element that is not text fails the whole list; an empty array is accepted.
Result<std::vector<std::string>> texts_arg(const Json& args) {
  auto it = args.find("paths");
  if (it == args.end() || !it->is_array()) return fail("路径参数 paths 应为文本数组");
  std::vector<std::string> out;
  for (const auto& p : *it) {
    if (!p.is_string()) return fail("路径参数 paths 应为文本数组");
    out.push_back(p.get<std::string>());
  }
  return out;
}

// "a/./b/../c/" → "a/c": no trailing separator except for the root, "." for nothing.
std::string normal(const fs::path& p) {
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text.empty() ? "." : text;
}

Result<Json> folder(const fs::path& dir) {
  if (dir.empty()) return fail("此系统上没有该目录");
  return Json(dir.string());
}

}  // namespace

Result<Json> path_op(const std::string& op, const Json& args, const PathDirs& dirs) {
  const std::array<std::pair<const char*, const fs::path*>, 10> folders{{
      {"appDataDir", &dirs.app_data},
      {"appConfigDir", &dirs.app_config},
      {"appCacheDir", &dirs.app_cache},
      {"appLogDir", &dirs.app_log},
      {"downloadDir", &dirs.download},
      {"documentDir", &dirs.document},
      {"homeDir", &dirs.home},
      {"pictureDir", &dirs.picture},
      {"videoDir", &dirs.video},
      {"tempDir", &dirs.temp},
  }};
  for (const auto& [name, dir] : folders) {
    if (op == name) return folder(*dir);
  }
  if (op == "join" || op == "resolve") {
    auto parts = texts_arg(args);
    if (!parts) return fail(parts.error());
    // With no parts, or only empty ones, join ends as "." and resolve as the normalized cwd.
    fs::path joined = op == "resolve" ? dirs.cwd : fs::path();
    for (const auto& part : *parts) {
      // For the parts "a" and "/b", join builds "a//b", normalized to "a/b", while resolve drops
      // what came before and gives "/b".
      if (part.empty()) continue;
      // join keeps every part under the last; resolve starts over at an absolute one.
      joined = op == "join" ? fs::path(joined.string() + (joined.empty() ? "" : "/") + part)
                            : joined / part;
    }
    return Json(normal(joined));
  }
  // An unknown operation also passes here, so without a text "path" it reports that argument and
  // not its own name.
  auto path = text_arg(args, "path");
  if (!path) return fail(path.error());
  fs::path p(*path);
  if (op == "normalize") return Json(normal(p));
  if (op == "isAbsolute") return Json(p.is_absolute());
  // Trailing separators have to go before the path is split: "/a/b/" becomes "/a/b", giving
  // dirname "/a" and basename "b" rather than "/a/b" and "".
  fs::path trimmed(normal(p));
  if (op == "dirname") {
    fs::path parent = trimmed.parent_path();
    return Json(parent.empty() ? "." : parent.string());
  }
  if (op == "extname") {
    // The last dot counts: "a.tar.gz" gives "gz". A leading dot starts no extension, so ".profile"
    // gives "".
    std::string ext = trimmed.filename().extension().string();
    return Json(ext.empty() ? "" : ext.substr(1));
  }
  if (op == "basename") {
    std::string name = trimmed.filename().string();
    if (auto ext = args.find("ext"); ext != args.end() && ext->is_string()) {
      std::string suffix = ext->get<std::string>();
      // The name must be longer than the suffix, so ".txt" with ext ".txt" stays whole instead of
      // becoming empty.
      if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
        name.resize(name.size() - suffix.size());
      }
    }
    return Json(name);
  }
  return fail("未知路径操作: " + op);
}

}  // namespace lumora
