// The table of page services and operations the main window is granted.
#include "lib/page_services.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace lumora {
namespace {

// The views point at string literals, which live as long as the program, so a Grant owns nothing
// and the table can be built at compile time.
struct Grant {
  std::string_view service;
  std::string_view op;
};

using namespace std::string_view_literals;

// A grant is the pair, not the operation alone: "close" is listed for both "window" and
// "resources", and removing one leaves the other. A new operation in a service handler stays
// unreachable through the bridge until its pair is added here. The array's size is deduced from
// the list, so adding a line needs no other change.
constexpr std::array kGranted{
    // window control
    Grant{"window"sv, "show"sv},
    Grant{"window"sv, "hide"sv},
    Grant{"window"sv, "close"sv},
    Grant{"window"sv, "minimize"sv},
    Grant{"window"sv, "maximize"sv},
    Grant{"window"sv, "unmaximize"sv},
    Grant{"window"sv, "toggleMaximize"sv},
    Grant{"window"sv, "setFocus"sv},
    Grant{"window"sv, "setTitle"sv},
    Grant{"window"sv, "startDragging"sv},
    // read-only window queries
    Grant{"window"sv, "title"sv},
    Grant{"window"sv, "innerSize"sv},
    Grant{"window"sv, "outerSize"sv},
    Grant{"window"sv, "innerPosition"sv},
    Grant{"window"sv, "outerPosition"sv},
    Grant{"window"sv, "scaleFactor"sv},
    Grant{"window"sv, "isVisible"sv},
    Grant{"window"sv, "isFocused"sv},
    Grant{"window"sv, "isMinimized"sv},
    Grant{"window"sv, "isMaximized"sv},
    Grant{"window"sv, "isDecorated"sv},
    Grant{"window"sv, "isResizable"sv},
    Grant{"window"sv, "isAlwaysOnTop"sv},
    Grant{"window"sv, "isFullscreen"sv},
    Grant{"window"sv, "isMaximizable"sv},
    Grant{"window"sv, "isMinimizable"sv},
    Grant{"window"sv, "isClosable"sv},
    Grant{"window"sv, "theme"sv},
    Grant{"window"sv, "cursorPosition"sv},
    Grant{"window"sv, "currentMonitor"sv},
    Grant{"window"sv, "primaryMonitor"sv},
    Grant{"window"sv, "availableMonitors"sv},
    Grant{"window"sv, "monitorFromPoint"sv},
    // dialogs
    Grant{"dialog"sv, "message"sv},
    Grant{"dialog"sv, "ask"sv},
    Grant{"dialog"sv, "confirm"sv},
    Grant{"dialog"sv, "open"sv},
    Grant{"dialog"sv, "save"sv},
    // opener
    Grant{"opener"sv, "openUrl"sv},
    Grant{"opener"sv, "revealItemInDir"sv},
    // application information
    Grant{"app"sv, "name"sv},
    Grant{"app"sv, "version"sv},
    Grant{"app"sv, "identifier"sv},
    Grant{"app"sv, "hostVersion"sv},
    Grant{"app"sv, "bundleType"sv},
    Grant{"app"sv, "supportsMultipleWindows"sv},
    // paths
    Grant{"path"sv, "appDataDir"sv},
    Grant{"path"sv, "appConfigDir"sv},
    Grant{"path"sv, "appCacheDir"sv},
    Grant{"path"sv, "appLogDir"sv},
    Grant{"path"sv, "downloadDir"sv},
    Grant{"path"sv, "documentDir"sv},
    Grant{"path"sv, "homeDir"sv},
    Grant{"path"sv, "pictureDir"sv},
    Grant{"path"sv, "videoDir"sv},
    Grant{"path"sv, "tempDir"sv},
    Grant{"path"sv, "resolve"sv},
    Grant{"path"sv, "normalize"sv},
    Grant{"path"sv, "join"sv},
    Grant{"path"sv, "dirname"sv},
    Grant{"path"sv, "extname"sv},
    Grant{"path"sv, "basename"sv},
    Grant{"path"sv, "isAbsolute"sv},
    // webview
    Grant{"webview"sv, "getAll"sv},
    Grant{"webview"sv, "position"sv},
    Grant{"webview"sv, "size"sv},
    Grant{"webview"sv, "toggleDevtools"sv},  // refused by builds without the inspector
    // menus
    Grant{"menu"sv, "new"sv},
    Grant{"menu"sv, "append"sv},
    Grant{"menu"sv, "prepend"sv},
    Grant{"menu"sv, "insert"sv},
    Grant{"menu"sv, "remove"sv},
    Grant{"menu"sv, "removeAt"sv},
    Grant{"menu"sv, "items"sv},
    Grant{"menu"sv, "get"sv},
    Grant{"menu"sv, "popup"sv},
    Grant{"menu"sv, "text"sv},
    Grant{"menu"sv, "setText"sv},
    Grant{"menu"sv, "isEnabled"sv},
    Grant{"menu"sv, "setEnabled"sv},
    Grant{"menu"sv, "isChecked"sv},
    Grant{"menu"sv, "setChecked"sv},
    Grant{"menu"sv, "setIcon"sv},
    Grant{"menu"sv, "setAccelerator"sv},
    Grant{"menu"sv, "setAsAppMenu"sv},
    Grant{"menu"sv, "setAsWindowMenu"sv},
    // tray
    Grant{"tray"sv, "new"sv},
    Grant{"tray"sv, "getById"sv},
    Grant{"tray"sv, "removeById"sv},
    Grant{"tray"sv, "setIcon"sv},
    Grant{"tray"sv, "setMenu"sv},
    Grant{"tray"sv, "setTooltip"sv},
    Grant{"tray"sv, "setTitle"sv},
    Grant{"tray"sv, "setVisible"sv},
    Grant{"tray"sv, "setTempDirPath"sv},
    Grant{"tray"sv, "setIconAsTemplate"sv},
    Grant{"tray"sv, "setShowMenuOnLeftClick"sv},
    // images and the resources that hold them
    Grant{"image"sv, "new"sv},
    Grant{"image"sv, "fromBytes"sv},
    Grant{"image"sv, "fromPath"sv},
    Grant{"image"sv, "rgba"sv},
    Grant{"image"sv, "size"sv},
    Grant{"resources"sv, "close"sv},
    // updates
    Grant{"updater"sv, "check"sv},
    Grant{"updater"sv, "download"sv},
    Grant{"updater"sv, "install"sv},
    Grant{"updater"sv, "downloadAndInstall"sv},
};

}  // namespace

// Scans the table for an exact match of both texts. Case counts: "window" with "setFocus" passes,
// "setfocus" does not. Absent members arrive from the bridge as empty texts, match no entry and
// are refused like an unknown name.
Result<void> check_page_permission(std::string_view service, std::string_view op) {
  bool granted = std::ranges::any_of(
      kGranted, [&](const Grant& g) { return g.service == service && g.op == op; });
  if (granted) return {};
  // The bridge sends this text to the page as the error, so it names the refused pair: service
  // "window" with op "destroy" ends in "window.destroy".
  return fail("权限不足: 窗口未被授予 " + std::string(service) + "." + std::string(op));
}

bool opener_allows(std::string_view url) {
  auto colon = url.find(':');
  // Without a colon there is no scheme to judge, so a bare "example.org/a" or a relative path is
  // refused.
  if (colon == std::string_view::npos) return false;
  std::string scheme;
  // The cast to unsigned char comes first because std::tolower is undefined for negative values,
  // which a plain char above 0x7F can have.
  for (char c : url.substr(0, colon))
    scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // The whole scheme has to match, not a prefix: "httpx:" fails, and so does " https:" with its
  // leading space. An address starting with a colon has an empty scheme and fails too.
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace lumora
