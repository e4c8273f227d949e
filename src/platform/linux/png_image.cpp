// Decoding embedded PNG bytes with GdkPixbuf.
#include "platform/linux/png_image.hpp"

#include <gio/gio.h>

#include <string>

namespace lumora::desktop {

Result<gtk::ObjectPtr<GdkPixbuf>> decode_png(std::span<const unsigned char> png) {
  if (png.empty()) return gtk::ObjectPtr<GdkPixbuf>();
  // The stream reads the caller's bytes in place and, given no destroy function, leaves freeing
  // them to the caller.
  gtk::ObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr));
  GError* raw = nullptr;
  gtk::ObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new_from_stream(stream.get(), nullptr, &raw));
  gtk::ErrorPtr error(raw);
  if (!pixbuf) return fail(std::string(error ? error->message : "无法解码 PNG"));
  return pixbuf;
}

}  // namespace lumora::desktop
