// Switching OpenGL off for GTK and WebKit in this process.
#include "platform/linux/host_without_gl.hpp"

#include <cstdlib>

namespace lumora::desktop {
namespace {

// GTK's own switch, and the GL dispatcher's vendor search pointed at nothing: EGL then has
// no display here and WebKit paints without it.
constexpr const char* kOverrides[][2] = {
    {"GDK_GL", "disable"},
    {"__EGL_VENDOR_LIBRARY_DIRS", "/nonexistent"},
};

}  // namespace

HostWithoutGl::HostWithoutGl() {
  for (const auto& [name, value] : kOverrides) {
    const char* before = std::getenv(name);
    saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
    setenv(name, value, 1);
  }
}

HostWithoutGl::~HostWithoutGl() {
  for (const auto& s : saved_) {
    if (s.value) {
      setenv(s.name.c_str(), s.value->c_str(), 1);
    } else {
      unsetenv(s.name.c_str());
    }
  }
}

}  // namespace lumora::desktop
