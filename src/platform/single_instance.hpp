// The single-instance guard: the first start holds a per-user key named after the application
// identifier, later starts hand it their arguments and leave. One implementation per platform:
// linux/ a Unix-domain socket, windows/ a named mutex and a named pipe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/result.hpp"

namespace lumora::desktop {

// What a later start hands to the running instance.
struct SecondStart {
  std::vector<std::string> args;
  std::string cwd;
};

// The hand-over as every platform carries it: one line of JSON ending in "\n", answered "ok\n".
std::string second_start_line(const SecondStart& start);
// A hand-over line read back; members of the wrong type are left out.
SecondStart parse_second_start(std::string_view line);

class SingleInstance {
 public:
  struct Forwarded {};  // another instance took the arguments: this process should exit 0

  // Claims the key, or forwards to the instance that holds it. A key whose owner is gone is
  // taken over; when the holder lives but does not answer (it hangs, or is still starting),
  // this start carries on without a key (an empty pointer).
  static Result<std::variant<std::unique_ptr<SingleInstance>, Forwarded>> acquire(
      const std::string& identifier, const SecondStart& self);

  // The platform's handles behind the key.
  struct State;
  explicit SingleInstance(std::unique_ptr<State> state);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Starts answering later starts. On Linux the callback runs on the UI thread's main loop; on
  // Windows on the guard's own thread, and the window layer posts it on to its UI thread.
  void listen(std::function<void(const SecondStart&)> on_second_start);

 private:
  std::unique_ptr<State> state_;
};

}  // namespace lumora::desktop
