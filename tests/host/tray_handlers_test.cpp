// The tray's clicks and menu items against a recording application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/page_services.hpp"
#include "tray/handlers.hpp"

namespace lumora::tray {
namespace {

// Records what the handlers asked of the application.
class RecordingApp : public AppControl {
 public:
  // What the handlers are told when they ask about the window and the tray icon; a test changes
  // these before calling a handler.
  bool window = true;
  bool tray_shown = true;
  // Keeps the calls in order, so comparing it checks their sequence as well as their presence.
  std::vector<std::string> calls;
  bool has_main_window() override { return window; }
  void show_main_window() override { calls.push_back("show"); }
  void focus_main_window() override { calls.push_back("focus"); }
  void hide_main_window() override { calls.push_back("hide"); }
  void minimize_main_window() override { calls.push_back("minimize"); }
  void unminimize_main_window() override { calls.push_back("unminimize"); }
  bool tray_icon_shown() override { return tray_shown; }
  // Only records the code, so a test can choose quit and carry on.
  void exit_loop(int code) override { calls.push_back("exit " + std::to_string(code)); }
};

using Calls = std::vector<std::string>;
// Bringing the window forward takes three steps in this order: show it, undo a minimise, then give
// it focus.
const Calls kForward{"show", "unminimize", "focus"};

TEST(TrayMenu, ShowBringsForwardAndQuitSetsTheFlagFirst) {
  struct Case {
    const char* id;
    Calls calls;
    bool quitting;
  };
  // Ids match exactly: a capital letter or a trailing space makes an unknown id, which does
  // nothing and leaves the flag alone.
  const Case cases[] = {
      {"show", kForward, false}, {"quit", {"exit 0"}, true},
      {"Quit", {}, false},       {"show ", {}, false},
      {"", {}, false},
  };
  for (const auto& c : cases) {
    // A new app and flag for each row keep the quit row from affecting those after it.
    RecordingApp app;
    AppExitFlag flag;
    on_menu_item(app, flag, c.id);
    EXPECT_EQ(app.calls, c.calls) << c.id;
    EXPECT_EQ(flag.quitting.load(), c.quitting) << c.id;
  }
}

TEST(TrayClicks, OnlyAReleasedLeftClickBringsTheWindowForward) {
  using K = TrayMouseEvent::Kind;
  struct Case {
    TrayMouseEvent event;
    bool forward;
  };
  // Only one row is true. A double click is ignored on both press and release, and the pointer
  // events name no button at all.
  const Case cases[] = {
      {{K::click, MouseButton::left, ClickState::released}, true},
      {{K::click, MouseButton::left, ClickState::pressed}, false},
      {{K::click, MouseButton::right, ClickState::released}, false},
      {{K::click, MouseButton::middle, ClickState::released}, false},
      {{K::double_click, MouseButton::left, ClickState::pressed}, false},
      {{K::double_click, MouseButton::left, ClickState::released}, false},
      {{K::enter}, false},
      {{K::move}, false},
      {{K::leave}, false},
  };
  for (const auto& c : cases) {
    RecordingApp app;
    on_tray_event(app, c.event);
    EXPECT_EQ(app.calls, (c.forward ? kForward : Calls{}));
  }
}

TEST(TrayWindow, CloseHidesWithATrayMinimisesWithoutAndLetsGoAfterQuit) {
  // Runs the same sequence with and without a tray icon; only the first step differs, hide or
  // minimise.
  for (bool tray : {true, false}) {
    RecordingApp app;
    app.tray_shown = tray;
    AppExitFlag flag;
    const char* step = tray ? "hide" : "minimize";
    // False holds the close back so the window stays alive; true, after quit, lets it go ahead.
    EXPECT_FALSE(on_close_requested(app, flag));
    EXPECT_EQ(app.calls, Calls{step});
    // Either way the second start brings the window back.
    on_second_start(app);
    EXPECT_EQ(app.calls, (Calls{step, "show", "unminimize", "focus"}));
    on_menu_item(app, flag, "quit");
    // Drops the "exit 0" that quit recorded, so the check below sees only what the close itself
    // does.
    app.calls.clear();
    EXPECT_TRUE(on_close_requested(app, flag));
    EXPECT_TRUE(app.calls.empty()) << "a close after quitting is let through untouched";
  }

  RecordingApp windowless;
  // With no main window, neither a second start nor the show item may call anything on it.
  windowless.window = false;
  AppExitFlag flag;
  on_second_start(windowless);
  on_menu_item(windowless, flag, "show");
  EXPECT_TRUE(windowless.calls.empty());
}

TEST(PagePermissions, GrantsTheWindowItsGroupsOnly) {
  struct Case {
    const char* service;
    const char* op;
    bool granted;
  };
  // Grants are per operation, not per service: dialog allows open but not prompt, and opener
  // allows openUrl but not openPath. Empty names are refused too.
  const Case cases[] = {
      {"window", "close", true},          {"window", "setTitle", true},
      {"window", "startDragging", true},  {"window", "isMaximized", true},
      {"window", "setSize", false},       {"window", "setPosition", false},
      {"window", "setFullscreen", false}, {"window", "setAlwaysOnTop", false},
      {"dialog", "open", true},           {"dialog", "prompt", false},
      {"opener", "openUrl", true},        {"opener", "openPath", false},
      {"shell", "execute", false},        {"", "", false},
  };
  for (const auto& c : cases) {
    auto result = check_page_permission(c.service, c.op);
    EXPECT_EQ(result.has_value(), c.granted) << c.service << "." << c.op;
  }
  // The refusal names the service and operation joined by a dot.
  EXPECT_EQ(check_page_permission("window", "setSize").error(),
            "权限不足: 窗口未被授予 window.setSize");
}

TEST(PagePermissions, OpenerAcceptsWebMailAndPhoneOnly) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is compared without regard to case, so "HTTP" passes. "https" alone is refused
  // because no colon follows it, so it has no scheme.
  const Case cases[] = {
      {"https://example.com", true},
      {"HTTP://example.com", true},
      {"mailto:a@b.c", true},
      {"tel:+8613800000000", true},
      {"file:///etc/passwd", false},
      {"ftp://host/x", false},
      {"javascript:alert(1)", false},
      {"lumora://app/", false},
      {"-x", false},
      {"", false},
      {"https", false},
  };
  for (const auto& c : cases) EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace lumora::tray
