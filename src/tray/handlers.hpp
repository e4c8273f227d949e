// What the tray's clicks and menu do to the application, apart from any toolkit.
#pragma once

#include <string_view>

#include "tray/app_exit_flag.hpp"

namespace lumora::tray {

inline constexpr std::string_view kTrayId = "lumora-tray";
inline constexpr std::string_view kTrayTooltip = "LumoraAI";
inline constexpr std::string_view kShowItemId = "show";
inline constexpr std::string_view kShowItemText = "显示主界面";
inline constexpr std::string_view kQuitItemId = "quit";
inline constexpr std::string_view kQuitItemText = "退出";

// What the handlers may do to the application; results of window calls are ignored.
class AppControl {
 public:
  virtual ~AppControl() = default;
  virtual bool has_main_window() = 0;
  virtual void show_main_window() = 0;
  virtual void focus_main_window() = 0;
  virtual void hide_main_window() = 0;
  virtual void minimize_main_window() = 0;
  virtual void unminimize_main_window() = 0;
  // True while the application's tray icon sits in a tray that is shown to the user.
  virtual bool tray_icon_shown() = 0;
  virtual void exit_loop(int code) = 0;
};

enum class MouseButton { left, right, middle, other };
enum class ClickState { pressed, released };

struct TrayMouseEvent {
  enum class Kind { click, double_click, enter, move, leave } kind;
  MouseButton button = MouseButton::other;
  ClickState state = ClickState::released;
};

// Show, un-minimise, then focus. Nothing when there is no main window.
void bring_forward(AppControl& app);

// Menu item activated: "show" brings the window forward, "quit" sets the flag and exits 0.
void on_menu_item(AppControl& app, AppExitFlag& flag, std::string_view item_id);

// Only a released left click brings the window forward.
void on_tray_event(AppControl& app, const TrayMouseEvent& event);

// A second start: its arguments and working directory are ignored.
void on_second_start(AppControl& app);

// A close request: true lets the window close (after "退出"). Otherwise the window hides
// while the tray icon is shown, and is minimised while it is not, so it stays reachable.
bool on_close_requested(AppControl& app, const AppExitFlag& flag);

}  // namespace lumora::tray
