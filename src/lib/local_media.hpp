// Which local video files the page may play, and the file an address path names.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace lumora::local_media {

// The absolute file path an address path names ("/home/u/my%20clips/a.mp4" →
// "/home/u/my clips/a.mp4"); nullopt for a relative path, a "." or ".." segment,
// or a NUL byte.
std::optional<std::string> path_from_request(std::string_view encoded_path);

// The videos this run composed; only these are ever shown to the page. Filled by
// the compose command on a task thread, read on the UI thread.
class ComposedOutputs {
 public:
  void add(const std::filesystem::path& file);
  bool contains(const std::filesystem::path& file) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> files_;
};

}  // namespace lumora::local_media
