// Posting work from any thread to the UI thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace lumora::gtk {

// Hands work from any thread to the GTK main loop. Work always waits in the loop's queue,
// so it runs on the UI thread even when posted before the loop started; once the loop has
// ended (close()), queued and later work is dropped without running.
class UiThread {
 public:
  using Post = std::function<void(std::function<void()>)>;

  UiThread() = default;
  ~UiThread() { close(); }
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Callable from any thread, also after this object is gone.
  Post poster() const;
  void post(std::function<void()> fn) const { poster()(std::move(fn)); }

  // UI thread, once the loop has returned.
  void close() { open_->store(false); }

 private:
  std::shared_ptr<std::atomic<bool>> open_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace lumora::gtk
