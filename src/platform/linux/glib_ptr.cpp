#include "platform/linux/glib_ptr.hpp"

namespace lumora::gtk {

void post_to_ui(std::function<void()> fn) {
  // Ownership passes to the idle source, which frees it in its destroy notify.
  auto* task = std::make_unique<std::function<void()>>(std::move(fn)).release();
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace lumora::gtk
