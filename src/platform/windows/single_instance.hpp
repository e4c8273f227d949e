// The single-instance guard on Windows: a named mutex and a named pipe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "lib/result.hpp"

namespace lumora::desktop {

// What a later start hands to the running instance.
struct SecondStart {
  std::vector<std::string> args;
  std::string cwd;
};

// The per-user single-instance key on Windows: a named mutex claims it and a named pipe
// carries a later start's arguments, both named after the application identifier and the
// user's SID. The kernel drops the mutex with its owner, so a crashed instance leaves no
// stale key behind.
class SingleInstance {
 public:
  struct Forwarded {};  // another instance took the arguments: this process should exit 0

  // Claims the key, or forwards to the instance that holds it. When the holder cannot be
  // reached (it hangs, or is still starting), this start carries on without a key.
  static Result<std::variant<std::unique_ptr<SingleInstance>, Forwarded>> acquire(
      const std::string& identifier, const SecondStart& self);

  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts answering later starts. The callback runs on the guard's own thread; the window
  // layer posts it on to its UI thread.
  void listen(std::function<void(const SecondStart&)> on_second_start);

  // "com.lumora.desktop-<SID>": the mutex is this under Local\, the pipe under \\.\pipe\.
  static Result<std::wstring> key_name(const std::string& identifier);

 private:
  SingleInstance(void* mutex, void* pipe, void* stop, std::wstring pipe_name);
  void serve();

  void* mutex_;
  void* pipe_;
  void* stop_;
  std::wstring pipe_name_;
  std::function<void(const SecondStart&)> on_second_start_;
  std::thread listener_;
};

}  // namespace lumora::desktop
