// The tray's clicks and menu items turned into window and exit actions.
#include "tray/handlers.hpp"

namespace lumora::tray {

void bring_forward(AppControl& app) {
  if (!app.has_main_window()) return;
  app.show_main_window();
  // Without a tray a close minimises, and a second start must bring that window back too.
  app.unminimize_main_window();
  app.focus_main_window();
}

void on_menu_item(AppControl& app, AppExitFlag& flag, std::string_view item_id) {
  if (item_id == kShowItemId) {
    bring_forward(app);
  } else if (item_id == kQuitItemId) {
    flag.quitting.exchange(true, std::memory_order_seq_cst);
    app.exit_loop(0);
  }
}

void on_tray_event(AppControl& app, const TrayMouseEvent& event) {
  if (event.kind == TrayMouseEvent::Kind::click && event.button == MouseButton::left &&
      event.state == ClickState::released) {
    bring_forward(app);
  }
}

void on_second_start(AppControl& app) { bring_forward(app); }

bool on_close_requested(AppControl& app, const AppExitFlag& flag) {
  if (flag.quitting.load(std::memory_order_seq_cst)) return true;
  // Hidden with no icon to bring it back, the app would run on out of the user's reach.
  if (app.tray_icon_shown()) {
    app.hide_main_window();
  } else {
    app.minimize_main_window();
  }
  return false;
}

}  // namespace lumora::tray
