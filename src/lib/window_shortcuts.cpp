// The window's key bindings and zoom steps, without any toolkit.
#include "lib/window_shortcuts.hpp"

#include <array>

namespace lumora {
namespace {

constexpr std::array kLevels = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                1.25, 1.5,  1.75, 2.0, 2.5, 3.0};
// Levels read back from the web view may differ from ours in the last digits.
constexpr double kSlack = 0.001;

}  // namespace

WindowShortcut window_shortcut(const KeyChord& key) {
  if (!key.control || key.other_modifier) return WindowShortcut::none;
  switch (key.character) {
    case U'q':
    case U'Q':
      return WindowShortcut::quit;
    // "+" needs Shift on most layouts, so the key under it ("=") zooms in as well.
    case U'+':
    case U'=':
      return WindowShortcut::zoom_in;
    case U'-':
    case U'_':
      return WindowShortcut::zoom_out;
    case U'0':
      return WindowShortcut::zoom_reset;
    default:
      return WindowShortcut::none;
  }
}

std::span<const double> zoom_levels() { return kLevels; }

double zoom_in(double current) {
  for (double level : kLevels) {
    if (level > current + kSlack) return level;
  }
  return current > kLevels.back() ? current : kLevels.back();
}

double zoom_out(double current) {
  for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it) {
    if (*it < current - kSlack) return *it;
  }
  return current < kLevels.front() ? current : kLevels.front();
}

}  // namespace lumora
