// Keeping the host process free of OpenGL while the window lives.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumora::desktop {

// While it lives, GTK and WebKit in this process find no OpenGL: the window only shows the
// web process's software frames, and the system's GL stack (Mesa with its LLVM) would cost
// this process some 30 MiB and part of its start. It must be gone before the web process is
// launched, which inherits the environment and cannot start without EGL. Made before GTK
// starts, while no other thread reads the environment; the variables a user set come back.
class HostWithoutGl {
 public:
  HostWithoutGl();
  ~HostWithoutGl();
  HostWithoutGl(const HostWithoutGl&) = delete;
  HostWithoutGl& operator=(const HostWithoutGl&) = delete;

 private:
  struct Saved {
    std::string name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved_;
};

}  // namespace lumora::desktop
