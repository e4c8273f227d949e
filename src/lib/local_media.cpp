// The set of local media files a page may play, keyed by their canonical path.
#include "lib/local_media.hpp"

#include "bundle/serve.hpp"

namespace lumora::local_media {
namespace {

// One spelling per file, so "a/./b" or a link to a composed file name the same entry.
std::string key_of(const std::filesystem::path& file) {
  // The error code keeps a failed lookup from throwing; the purely lexical form then serves as
  // key.
  std::error_code ec;
  auto canonical = std::filesystem::weakly_canonical(file, ec);
  return (ec ? file.lexically_normal() : canonical).string();
}

}  // namespace

std::optional<std::string> path_from_request(std::string_view encoded_path) {
  if (!encoded_path.starts_with('/')) return std::nullopt;
  // Decoded before the checks, so "%2e%2e" is caught as "..".
  std::string path = bundle::percent_decode(encoded_path);
  if (path.find('\0') != std::string::npos) return std::nullopt;
  for (const auto& part : std::filesystem::path(path)) {
    if (part == "." || part == "..") return std::nullopt;
  }
  return path;
}

void ComposedOutputs::add(const std::filesystem::path& file) {
  // Computed before locking, so file system access never holds the mutex.
  std::string key = key_of(file);
  std::lock_guard lock(mutex_);
  files_.insert(std::move(key));
}

bool ComposedOutputs::contains(const std::filesystem::path& file) const {
  std::string key = key_of(file);
  std::lock_guard lock(mutex_);
  return files_.contains(key);
}

}  // namespace lumora::local_media
