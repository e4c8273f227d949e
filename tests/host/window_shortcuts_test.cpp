// The window's quit and zoom keys.
#include "lib/window_shortcuts.hpp"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(WindowShortcuts, ControlWithQuitAndZoomKeysOnly) {
  using S = WindowShortcut;
  struct Case {
    KeyChord key;
    S shortcut;
  };
  const Case cases[] = {
      {{U'q', true, false}, S::quit},
      {{U'Q', true, false}, S::quit},
      {{U'+', true, false}, S::zoom_in},
      {{U'=', true, false}, S::zoom_in},
      {{U'-', true, false}, S::zoom_out},
      {{U'_', true, false}, S::zoom_out},
      {{U'0', true, false}, S::zoom_reset},
      // Without Control, or with Alt or Super as well, the key is the page's or the desktop's.
      {{U'q', false, false}, S::none},
      {{U'0', false, false}, S::none},
      {{U'q', true, true}, S::none},
      {{U'+', true, true}, S::none},
      {{U'w', true, false}, S::none},
      {{U'1', true, false}, S::none},
      {{U'＋', true, false}, S::none},
      {{0, true, false}, S::none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_shortcut(c.key), c.shortcut)
        << static_cast<unsigned>(c.key.character) << " control " << c.key.control;
  }
}

TEST(WindowShortcuts, ZoomStepsThroughTheLevelsAndStopsAtTheEnds) {
  struct Case {
    double from;
    double in;
    double out;
  };
  const Case cases[] = {
      {1.0, 1.1, 0.9},
      {1.1, 1.25, 1.0},
      {0.9, 1.0, 0.8},
      // Between steps, or off by rounding, the next step in each direction.
      {1.05, 1.1, 1.0},
      {1.0999, 1.25, 1.0},
      {0.6699, 0.75, 0.5},
      {0.5, 0.67, 0.5},
      {3.0, 3.0, 2.5},
      // Beyond the ends (set elsewhere): the way back starts at the nearest end.
      {0.3, 0.5, 0.3},
      {4.0, 4.0, 3.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zoom_in(c.from), c.in) << c.from;
    EXPECT_DOUBLE_EQ(zoom_out(c.from), c.out) << c.from;
  }
  // 100 % is a step, so Ctrl+＋ then Ctrl+－ comes back to it.
  EXPECT_DOUBLE_EQ(zoom_out(zoom_in(1.0)), 1.0);
}

}  // namespace
}  // namespace lumora
