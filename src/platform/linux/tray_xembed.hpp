// The tray icon in an XEmbed tray.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/linux/tray_icon.hpp"

namespace lumora::desktop {

// The icon in an XEmbed tray (GtkStatusIcon).
class XembedTrayIcon final : public TrayIcon {
 public:
  static Result<std::unique_ptr<XembedTrayIcon>> create(TraySettings settings,
                                                        TrayHandlers handlers);
  // The constructor is public so that std::make_unique can call it, but it leaves `icon_` and
  // `menu_` null; only create() also runs build(), which the setters rely on.
  struct Key {};
  XembedTrayIcon(Key, TraySettings settings, TrayHandlers handlers);
  ~XembedTrayIcon() override;

  Result<void> set_icon(std::vector<unsigned char> png) override;
  void set_menu(std::vector<TrayMenuItem> menu) override;
  void set_tooltip(std::string text) override;
  void set_title(std::string text) override;
  void set_visible(bool visible) override;
  void set_menu_on_left_click(bool on) override { settings_.menu_on_left_click = on; }
  bool is_shown() const override;

 private:
  Result<void> build();
  void build_menu();
  void show_title();
  static gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer self);

  // Holds the latest values, from which the menu and the title are rebuilt.
  TraySettings settings_;
  TrayHandlers handlers_;
  // This and `menu_` each own one reference, released in the destructor.
  GtkStatusIcon* icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
  // The ids the menu items' handlers point to; they must live as long as the widgets in `menu_`.
  std::vector<std::unique_ptr<std::string>> item_ids_;
};

}  // namespace lumora::desktop
