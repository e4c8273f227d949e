// Embedded PNG bytes as a GdkPixbuf.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <span>

#include "lib/result.hpp"
#include "platform/linux/glib_ptr.hpp"

namespace lumora::desktop {

// PNG bytes embedded in the program, decoded; null for no bytes. The error is the
// library's description.
Result<gtk::ObjectPtr<GdkPixbuf>> decode_png(std::span<const unsigned char> png);

}  // namespace lumora::desktop
