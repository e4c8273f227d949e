// The outside platforms accounts are bound on, with the names pages show.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumora::platform::social {

struct PlatformInfo {
  std::string_view id;
  std::string_view name;
};

// Short-video platforms (comments and leads) and job platforms (recruitment).
inline constexpr std::array<PlatformInfo, 5> kPlatforms{{{"douyin", "抖音"},
                                                         {"kuaishou", "快手"},
                                                         {"xiaohongshu", "小红书"},
                                                         {"bosszhipin", "BOSS直聘"},
                                                         {"zhilian", "智联招聘"}}};

inline std::optional<PlatformInfo> find_platform(std::string_view id) {
  for (const auto& p : kPlatforms) {
    if (p.id == id) return p;
  }
  return std::nullopt;
}

// The feature switch a platform's accounts serve: job platforms recruitment, the others lead
// acquisition.
inline std::string_view platform_feature(std::string_view id) {
  return id == "bosszhipin" || id == "zhilian" ? "recruit" : "leads";
}

inline std::string_view platform_name(std::string_view id) {
  auto found = find_platform(id);
  return found ? found->name : id;
}

}  // namespace lumora::platform::social
