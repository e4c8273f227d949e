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
  struct Key {};
  XembedTrayIcon(Key, TraySettings settings, TrayHandlers handlers);
  ~XembedTrayIcon() override;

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
