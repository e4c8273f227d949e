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
};

struct TraySettings {
  std::string id;
  std::string tooltip;
  std::span<const unsigned char> icon_png;  // empty: no icon
  std::vector<TrayMenuItem> menu;
};

struct TrayHandlers {
  std::function<void(std::string_view item_id)> menu_item;
  std::function<void(const tray::TrayMouseEvent&)> mouse;
};

// The notification-area icon with its menu, which opens on the right button only. Where a
// StatusNotifier host runs on the session bus the icon is a StatusNotifierItem; otherwise it
// sits in the XEmbed tray. The icon lives until this object goes.
class TrayIcon {
 public:
  static Result<std::unique_ptr<TrayIcon>> create(TraySettings settings, TrayHandlers handlers);
  virtual ~TrayIcon() = default;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 protected:
  TrayIcon() = default;
};

// The icon bytes decoded; null for no icon.
Result<gtk::ObjectPtr<GdkPixbuf>> decode_tray_icon(std::span<const unsigned char> png);

}  // namespace lumora::desktop
