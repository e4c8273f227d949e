// The desktop window on Linux: GTK 3 and WebKitGTK, with the handlers it calls back.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/serve.hpp"
#include "lib/result.hpp"
#include "platform/linux/ui_thread.hpp"

namespace lumora::desktop {

struct WindowSettings {
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  std::filesystem::path data_dir;  // persistent web storage
  std::filesystem::path cache_dir;
  std::string scheme;         // "lumora"
  std::string host;           // "app"
  std::string page_script;    // runs first in every page of the embedded origin
  std::string bridge_script;  // the same pages, in an isolated world: their only way to the host
  bool automation = false;    // let WebKitWebDriver drive this window
  bool devtools = false;      // the web inspector may be opened (builds that enable it)
  std::string app_name;
  std::string app_version;
  std::vector<std::span<const unsigned char>> icons_png;  // PNG bytes, the default size first

  std::string origin() const { return scheme + "://" + host; }
};

// Files dragged over the window from another program, as the page hears of them.
struct FileDrag {
  enum class Kind { enter, over, drop, leave };
  Kind kind = Kind::enter;
  std::vector<std::string> paths;  // absolute paths; only on drop
  int x = 0;                       // position in the page, logical pixels (not on leave)
  int y = 0;
};

struct WindowHandlers {
  // The embedded file for a request path, or nullopt to fail the request.
  std::function<std::optional<bundle::Asset>(std::string_view path)> serve;
  // A message from a page of the embedded origin; reply exactly once, on any thread.
  std::function<void(std::string message, std::function<void(std::string)> reply)> message;
  // The window manager or a page asks to close; true lets the window close.
  std::function<bool()> close_requested;
  // Ctrl+Q in the window: the user quits the app.
  std::function<void()> quit_requested;
  // Files dragged over the window; the window never navigates to them.
  std::function<void(const FileDrag&)> file_drag;
  // An address the window will not show: it leaves the app, for the system's handler.
  std::function<void(const std::string& uri)> open_outside;
  // Brings replies made on other threads back to the UI thread.
  gtk::UiThread::Post post;
};

// The main window: a GTK window holding one WebKit web view that shows the embedded
// origin. All methods run on the UI thread.
class DesktopWindow {
  struct Key {};

 public:
  DesktopWindow(Key, WindowSettings settings, WindowHandlers handlers);
  static Result<std::unique_ptr<DesktopWindow>> create(WindowSettings settings,
                                                       WindowHandlers handlers);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  void load_start_page();
  void show();
  void hide();
  void focus();
  void minimize();
  void unminimize();
  bool is_visible() const;

  // The page's zoom (1 is 100 %). It stays as set for the run, across pages and restores.
  double zoom_level() const;
  void set_zoom_level(double level);

  // True while the main frame shows a page of the embedded origin.
  bool shows_embedded_page() const;

  // A menu bar above the page, replacing the one before; null removes it. Takes the widget.
  void set_menu_bar(GtkWidget* bar);

  // Opens the web inspector, or closes it when open. False where the build has none.
  bool toggle_devtools();

  // Runs a script in the current page when it is an embedded page; otherwise nothing.
  void run_in_embedded_page(const std::string& script);

  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }
  const WindowSettings& settings() const { return settings_; }

 private:
  Result<void> build();
  bool is_embedded(const char* uri) const;

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self);
  static void on_drag_leave(GtkWidget*, GdkDragContext* context, guint time, gpointer self);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
  static void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint x, gint y,
                                    GtkSelectionData* data, guint info, guint time, gpointer self);
  void report_drag(FileDrag drag);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self);

  WindowSettings settings_;
  WindowHandlers handlers_;
  WebKitWebContext* context_ = nullptr;  // owned
  // We hold a reference of our own: GTK destroys the window when a close goes through,
  // and the pointer must stay valid until the destructor lets go of it.
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;  // child of window_, gone once the window is destroyed
  GtkWidget* box_ = nullptr;       // holds the menu bar and the view
  GtkWidget* menu_bar_ = nullptr;
  bool destroyed_ = false;
  // A file drag that the host handles instead of the page's web view.
  GdkDragContext* file_drag_ = nullptr;  // the drag in progress, not owned
  bool dropping_ = false;
  int drop_x_ = 0;
  int drop_y_ = 0;
};

}  // namespace lumora::desktop
