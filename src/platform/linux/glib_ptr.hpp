// unique_ptr deleters for GLib and GObject handles.
#pragma once

#include <glib-object.h>

#include <memory>

namespace lumora::gtk {

// Lets unique_ptr release GLib handles through the matching GLib call; a pointer stored here must
// own its reference or allocation, because the deleter gives exactly that one up.
struct ObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

// No null check is needed, since g_free does nothing on null.
struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<char, GFree>;

struct ErrorFree {
  void operator()(GError* e) const {
    if (e) g_error_free(e);
  }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct BytesUnref {
  void operator()(GBytes* b) const {
    if (b) g_bytes_unref(b);
  }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

}  // namespace lumora::gtk
