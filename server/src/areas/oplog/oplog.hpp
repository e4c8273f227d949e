// Writing the operation log from any area. A failed write is logged and never fails the
// action it records.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/http_api.hpp"

namespace lumora::platform::oplog {

// Action names as the log page filters and colours them.
namespace action {
inline constexpr std::string_view kSignIn = "登录";
inline constexpr std::string_view kSignOut = "登出";
inline constexpr std::string_view kCreate = "创建";
inline constexpr std::string_view kUpdate = "更新";
inline constexpr std::string_view kDelete = "删除";
inline constexpr std::string_view kFreeze = "冻结";
inline constexpr std::string_view kEnable = "启用";
inline constexpr std::string_view kResetPassword = "重置密码";
}  // namespace action

struct Entry {
  std::string_view action;
  std::string_view target;  // what was acted on, e.g. "客户 张三(13800000003)"
  std::string_view detail;
};

// Records `entry` by the signed-in caller, with the request's client address.
void note(Ctx& ctx, const Entry& entry);
// The same for a request whose caller is not signed in yet (sign-in itself).
void note_as(Ctx& ctx, const AuthUser& actor, const Entry& entry);

}  // namespace lumora::platform::oplog
