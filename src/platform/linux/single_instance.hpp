// The single-instance guard on Linux: a per-user Unix-domain socket.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "lib/result.hpp"

namespace lumora::desktop {

// What a later start hands to the running instance.
struct SecondStart {
  std::vector<std::string> args;
  std::string cwd;
};

// The per-user single-instance key: a Unix-domain socket in a private folder named after
// the application identifier. The first start owns it; later starts hand over and leave.
class SingleInstance {
 public:
  struct Forwarded {};  // another instance took the arguments: this process should exit 0

  // Claims the key, or forwards to the instance that holds it. A key whose owner cannot
  // be reached (stale socket, crashed owner) is taken over.
  static Result<std::variant<std::unique_ptr<SingleInstance>, Forwarded>> acquire(
      const std::string& identifier, const SecondStart& self);

  explicit SingleInstance(int fd, std::filesystem::path path);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts answering later starts on the UI thread's main loop.
  void listen(std::function<void(const SecondStart&)> on_second_start);

  static std::filesystem::path socket_path(const std::string& identifier);

 private:
  int fd_;
  std::filesystem::path path_;
  unsigned source_ = 0;
  std::function<void(const SecondStart&)> on_second_start_;
};

}  // namespace lumora::desktop
