#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "lib/result.hpp"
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

// The notification-area icon (XEmbed tray): the menu opens on the right button only.
class TrayIcon {
 public:
  struct Key {};
  static Result<std::unique_ptr<TrayIcon>> create(TraySettings settings, TrayHandlers handlers);
  TrayIcon(Key, TraySettings settings, TrayHandlers handlers);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 private:
  Result<void> build();
  static gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer self);

  TraySettings settings_;
  TrayHandlers handlers_;
  GtkStatusIcon* icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::vector<std::unique_ptr<std::string>> item_ids_;
};

}  // namespace lumora::desktop
