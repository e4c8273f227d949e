// Choosing the tray: a StatusNotifier item where a host exists, else XEmbed.
#include "platform/linux/tray_icon.hpp"

#include "platform/linux/png_image.hpp"
#include "platform/linux/tray_sni.hpp"
#include "platform/linux/tray_xembed.hpp"

namespace lumora::desktop {

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(TraySettings settings, TrayHandlers handlers) {
  // A StatusNotifier host decides at start; without one the XEmbed tray serves.
  if (auto bus = SniTrayIcon::host_bus()) {
    auto icon = SniTrayIcon::create(std::move(bus), std::move(settings), std::move(handlers));
    // Once a host has been found, a failure is returned to the caller and XEmbed is not tried.
    if (!icon) return fail(icon.error());
    return std::unique_ptr<TrayIcon>(std::move(*icon));
  }
  auto icon = XembedTrayIcon::create(std::move(settings), std::move(handlers));
  if (!icon) return fail(icon.error());
  return std::unique_ptr<TrayIcon>(std::move(*icon));
}

// Adds the tray context to the decoder's error and otherwise passes its result through unchanged.
Result<gtk::ObjectPtr<GdkPixbuf>> decode_tray_icon(std::span<const unsigned char> png) {
  auto pixbuf = decode_png(png);
  if (!pixbuf) return fail("读取托盘图标失败: " + pixbuf.error());
  return pixbuf;
}

}  // namespace lumora::desktop
