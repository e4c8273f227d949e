// The application's identity, window and folders, compiled in.
#pragma once

#include <filesystem>
#include <string_view>

#include "lib/build_settings.hpp"

// The application's identity and its one window, compiled in.
namespace lumora::app_config {

inline constexpr std::string_view kProductName = settings::kProductName;
inline constexpr std::string_view kVersion = settings::kVersion;
inline constexpr std::string_view kIdentifier = settings::kIdentifier;
inline constexpr std::string_view kPackageName = "lumora-desktop";
inline constexpr std::string_view kPackageDescription = "LumoraAI 桌面安装版";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "LumoraAI";
inline constexpr int kWindowWidth = 1440;
inline constexpr int kWindowHeight = 900;
inline constexpr int kWindowMinWidth = 1024;
inline constexpr int kWindowMinHeight = 680;

// Pages are served from this origin. A custom scheme instead of plain http: WebKitGTK
// answers custom schemes from memory, and web storage persists for it.
inline constexpr std::string_view kPageScheme = "lumora";
inline constexpr std::string_view kPageHost = "app";

// $XDG_DATA_HOME/<identifier> (default ~/.local/share/<identifier>): web storage.
std::filesystem::path data_dir();
// $XDG_CACHE_HOME/<identifier>
std::filesystem::path cache_dir();

}  // namespace lumora::app_config
