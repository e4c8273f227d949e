// Posting work to the GTK main loop through idle sources.
#include "platform/linux/ui_thread.hpp"

#include <glib.h>

#include <memory>

namespace lumora::gtk {
namespace {

struct Task {
  std::shared_ptr<std::atomic<bool>> open;
  std::function<void()> fn;
};

}  // namespace

UiThread::Post UiThread::poster() const {
  return [open = open_](std::function<void()> fn) {
    if (!open->load()) return;
    // An idle source, not g_main_context_invoke: that runs the function at once on the
    // calling thread whenever no loop owns the context yet.
    auto* task =
        std::make_unique<Task>(Task{open, std::move(fn)}).release();  // freed by the source
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          auto* t = static_cast<Task*>(data);
          if (t->open->load()) t->fn();
          return G_SOURCE_REMOVE;
        },
        task, [](gpointer data) { delete static_cast<Task*>(data); });
    g_source_attach(source, nullptr);
    g_source_unref(source);
  };
}

}  // namespace lumora::gtk
