// The window's own keys: quit and zoom.
#pragma once

#include <span>

// The window's own keys, as desktop applications have them: Ctrl+Q quits, Ctrl+＋/－/0 zoom
// the page. Pure, so each platform's window only turns its key events into these calls.
namespace lumora {

enum class WindowShortcut { none, quit, zoom_in, zoom_out, zoom_reset };

struct KeyChord {
  char32_t character = 0;  // what the key types without modifiers other than Shift
  bool control = false;
  bool other_modifier = false;  // Alt, Super, Meta: such a chord belongs to someone else
};

WindowShortcut window_shortcut(const KeyChord& key);

// The zoom steps a browser offers, 100 % among them.
std::span<const double> zoom_levels();

// The next step up or down from `current`, which need not be a step itself; the ends stay.
double zoom_in(double current);
double zoom_out(double current);

}  // namespace lumora
