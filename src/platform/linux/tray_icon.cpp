#include "platform/linux/tray_icon.hpp"

#include "platform/linux/tray_sni.hpp"
#include "platform/linux/tray_xembed.hpp"

namespace lumora::desktop {

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(TraySettings settings, TrayHandlers handlers) {
  // A StatusNotifier host decides at start; without one the XEmbed tray serves.
  if (auto bus = SniTrayIcon::host_bus()) {
    auto icon = SniTrayIcon::create(std::move(bus), std::move(settings), std::move(handlers));
    if (!icon) return fail(icon.error());
    return std::unique_ptr<TrayIcon>(std::move(*icon));
  }
  auto icon = XembedTrayIcon::create(std::move(settings), std::move(handlers));
  if (!icon) return fail(icon.error());
  return std::unique_ptr<TrayIcon>(std::move(*icon));
}

Result<gtk::ObjectPtr<GdkPixbuf>> decode_tray_icon(std::span<const unsigned char> png) {
  if (png.empty()) return gtk::ObjectPtr<GdkPixbuf>();
  gtk::ObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr));
  GError* raw = nullptr;
  gtk::ObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_stream(stream.get(), nullptr, &raw));
  gtk::ErrorPtr error(raw);
  if (!pixbuf) return fail(std::string("读取托盘图标失败: ") + (error ? error->message : ""));
  return pixbuf;
}

}  // namespace lumora::desktop
