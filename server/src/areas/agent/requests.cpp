// Reading sums of money and feature switch lists from the back offices' request bodies.
#include "areas/agent/requests.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/records.hpp"
#include "core/stored.hpp"

namespace lumora::platform::agent {
namespace {
// Turns loosely typed JSON values into whole cents and checked feature switches. Both readers
// write nothing and refuse with status 400 at the first bad value, so a caller gets either a
// complete result or a message to show.
constexpr double kMaxYuan = 100000000;  // one hundred million: beyond any plausible fee
}  // namespace

ApiResult<std::int64_t> read_cents(const json& body, const char* key, const char* label) {
  if (!body.contains(key) || body.at(key).is_null()) return 0;
  const json& value = body.at(key);
  double yuan = 0;
  if (value.is_number()) {
    yuan = value.get<double>();
  } else if (value.is_string()) {
    std::string text = trimmed(value.get<std::string>());
    if (text.empty()) return 0;
    char* end = nullptr;
    yuan = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot read, so "12元" ends early and is refused
    // instead of passing as 12.
    if (end != text.c_str() + text.size()) return refuse(400, std::string(label) + "必须为数字");
  } else {
    return refuse(400, std::string(label) + "必须为数字");
  }
  // strtod also accepts "nan" and "inf". NaN compares false with everything, so it would slip
  // through both range checks below.
  if (!std::isfinite(yuan)) return refuse(400, std::string(label) + "必须为数字");
  if (yuan < 0) return refuse(400, std::string(label) + "不能为负数");
  if (yuan > kMaxYuan) return refuse(400, std::string(label) + "超出范围");
  // Rounds because 19.99 * 100 comes out just under 1999 in binary, and a plain cast would lose a
  // cent.
  return static_cast<std::int64_t>(std::llround(yuan * 100));
}

ApiResult<std::vector<FeatureSwitch>> read_switches(Connection& db, const json& body) {
  if (!body.contains("features") || !body.at("features").is_array()) {
    return refuse(400, "功能列表（features）应为数组");
  }
  LUMORA_TRY(codes, stored(feature_codes(db)));
  std::vector<FeatureSwitch> out;
  for (const json& entry : body.at("features")) {
    if (!entry.is_object()) return refuse(400, "功能开关格式错误");
    const json* code = nullptr;
    // `code` wins over `id`; a `code` that is not text falls through to `id`.
    if (entry.contains("code") && entry.at("code").is_string())
      code = &entry.at("code");
    else if (entry.contains("id") && entry.at("id").is_string())
      code = &entry.at("id");
    if (!code) return refuse(400, "功能开关缺少功能编码（code）");
    std::string text = code->get<std::string>();
    if (std::find(codes->begin(), codes->end(), text) == codes->end()) {
      return refuse(400, "未知的功能：" + text);
    }
    if (!entry.contains("enabled") || !entry.at("enabled").is_boolean()) {
      return refuse(400, "功能开关（enabled）应为布尔值：" + text);
    }
    out.push_back({text, entry.at("enabled").get<bool>()});
  }
  return out;
}

}  // namespace lumora::platform::agent
