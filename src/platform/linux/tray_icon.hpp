// The application's tray icon on Linux: settings, menu items and handlers.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/result.hpp"
#include "platform/linux/glib_ptr.hpp"
#include "tray/handlers.hpp"

namespace lumora::desktop {

struct TrayMenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  bool separator = false;
};

struct TraySettings {
  std::string id;
  std::string tooltip;
  std::string title;                    // empty: the tooltip names the icon
  std::vector<unsigned char> icon_png;  // empty: no icon
  std::vector<TrayMenuItem> menu;
  bool visible = true;
  bool menu_on_left_click = false;  // off: the menu opens on the right button only
};

struct TrayHandlers {
  std::function<void(std::string_view item_id)> menu_item;
  std::function<void(const tray::TrayMouseEvent&)> mouse;
};

// The notification-area icon with its menu. Where a StatusNotifier host runs on the session
// bus the icon is a StatusNotifierItem; otherwise it sits in the XEmbed tray. The icon lives
// until this object goes. The application's own icon never changes; icons that pages make do.
class TrayIcon {
 public:
  static Result<std::unique_ptr<TrayIcon>> create(TraySettings settings, TrayHandlers handlers);
  virtual ~TrayIcon() = default;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  virtual Result<void> set_icon(std::vector<unsigned char> png) = 0;
  virtual void set_menu(std::vector<TrayMenuItem> menu) = 0;
  virtual void set_tooltip(std::string text) = 0;
  virtual void set_title(std::string text) = 0;
  virtual void set_visible(bool visible) = 0;
  virtual void set_menu_on_left_click(bool on) = 0;
  // True while a tray shows the icon: embedded in an XEmbed tray, or registered with a
  // StatusNotifier watcher that has a host. An icon nobody draws cannot bring a window back.
  virtual bool is_shown() const = 0;

 protected:
  TrayIcon() = default;
};

// The icon bytes decoded; null for no icon.
Result<gtk::ObjectPtr<GdkPixbuf>> decode_tray_icon(std::span<const unsigned char> png);

}  // namespace lumora::desktop
