// Decoding the page's compose request member by member, with the texts of bad members.
#include "video_edit/compose_request.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "video_edit/color_filter.hpp"
#include "video_edit/locate.hpp"
#include "video_edit/text.hpp"

namespace lumora::video_edit {
namespace {

using nlohmann::json;

// The position of a key is its meaning: decode_members reads m[0] to m[9] in this order, and an
// array-form request is matched to it by index. A key inserted in the middle shifts all later ones
// and breaks callers that send the array form.
constexpr std::array<std::string_view, 10> kKeys = {
    "inputFiles",  "targetDuration", "width",        "height",     "fps",
    "colorFilter", "bgmPath",        "subtitlePath", "outputPath", "transition"};

std::string field_error(std::string_view key, std::string_view expected, const json& got) {
  return "字段 " + std::string(key) + " 应为" + std::string(expected) + "，实际为 " +
         got.type_name();
}

// A missing member and an explicit null both succeed with an empty optional, so only a present
// value of another kind is an error. The empty text "" counts as present and is passed on.
Result<std::optional<std::string>> optional_text(std::string_view key, const json* v) {
  if (v == nullptr || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return fail(field_error(key, "文本", *v));
  return std::optional<std::string>(v->get<std::string>());
}

// JSON integers only: 30.0 and 1e3 are numbers with a fraction or exponent and
// are refused, like negative values and anything above the 32-bit range.
Result<std::optional<std::uint32_t>> optional_u32(std::string_view key, const json* v) {
  if (v == nullptr || v->is_null()) return std::optional<std::uint32_t>{};
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  // The unsigned test comes first because is_number_integer is also true for unsigned values.
  // 4294967296 fails the range check inside this branch and drops through to the shared error at
  // the end; -1 takes the signed branch and ends at the same error.
  if (v->is_number_unsigned()) {
    auto n = v->get<std::uint64_t>();
    if (n <= kMax) return std::optional<std::uint32_t>(static_cast<std::uint32_t>(n));
  } else if (v->is_number_integer()) {
    auto n = v->get<std::int64_t>();
    if (n >= 0 && static_cast<std::uint64_t>(n) <= kMax) {
      return std::optional<std::uint32_t>(static_cast<std::uint32_t>(n));
    }
  }
  return fail(field_error(key, " 0 到 4294967295 之间的整数", *v));
}

Result<std::optional<double>> optional_number(std::string_view key, const json* v) {
  if (v == nullptr || v->is_null()) return std::optional<double>{};
  // Integers and fractions are both accepted, so 30 and 30.5 pass. The range is not checked here:
  // zero and negative numbers get through, and build_compose_graph treats them as no limit.
  if (!v->is_number()) return fail(field_error(key, "数字", *v));
  return std::optional<double>(v->get<double>());
}

// Absence has its own message, while null is reported as a wrong type. An empty array decodes
// successfully; validate_compose_request turns it down later with a result the user can read.
Result<std::vector<std::string>> text_list(std::string_view key, const json* v) {
  if (v == nullptr) return fail("缺少字段 " + std::string(key));
  if (!v->is_array()) return fail(field_error(key, "文本数组", *v));
  std::vector<std::string> list;
  list.reserve(v->size());
  for (const auto& item : *v) {
    // One item of another kind refuses the whole list. The message gives the member's type, which
    // is "array" here, and then the item's type in brackets, as the first alone would not explain
    // the refusal.
    if (!item.is_string())
      return fail(field_error(key, "文本数组", *v) + "（含 " + item.type_name() + "）");
    list.push_back(item.get<std::string>());
  }
  return list;
}

Result<std::string> required_text(std::string_view key, const json* v) {
  if (v == nullptr) return fail("缺少字段 " + std::string(key));
  if (!v->is_string()) return fail(field_error(key, "文本", *v));
  return v->get<std::string>();
}

// Members are checked in declaration order, so a request missing both required
// members names inputFiles.
Result<ComposePayload> decode_members(const std::array<const json*, 10>& m) {
  ComposePayload p;
// Returns from decode_members itself at the first failure, so later members are not looked at. The
// expression is evaluated once and its value moved into the target.
#define LUMORA_TAKE(target, expr)           \
  do {                                      \
    auto taken = (expr);                    \
    if (!taken) return fail(taken.error()); \
    (target) = std::move(*taken);           \
  } while (false)
  LUMORA_TAKE(p.input_files, text_list(kKeys[0], m[0]));
  LUMORA_TAKE(p.target_duration, optional_number(kKeys[1], m[1]));
  LUMORA_TAKE(p.width, optional_u32(kKeys[2], m[2]));
  LUMORA_TAKE(p.height, optional_u32(kKeys[3], m[3]));
  LUMORA_TAKE(p.fps, optional_u32(kKeys[4], m[4]));
  LUMORA_TAKE(p.color_filter, optional_text(kKeys[5], m[5]));
  LUMORA_TAKE(p.bgm_path, optional_text(kKeys[6], m[6]));
  LUMORA_TAKE(p.subtitle_path, optional_text(kKeys[7], m[7]));
  LUMORA_TAKE(p.output_path, required_text(kKeys[8], m[8]));
  LUMORA_TAKE(p.transition, optional_text(kKeys[9], m[9]));
#undef LUMORA_TAKE
  return p;
}

// The error_code overload reports trouble as false instead of throwing, so an unreadable or empty
// path counts as no directory.
bool is_directory(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(fs_path(path), ec);
}

#ifdef _WIN32
bool is_separator(char c) { return c == '\\' || c == '/'; }
// "C:" or "\\server\share" in front of the path.
size_t prefix_length(std::string_view p) {
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
    // Only the drive is the prefix; the separator after it stays in the rest, so output_directory
    // can tell "C:\a.mp4" (parent "C:\") from "C:a.mp4" (parent "C:").
    return 2;
  }
  if (p.size() >= 2 && is_separator(p[0]) && is_separator(p[1])) {
    // For "\\srv\share\a.mp4" the server ends at index 5 and the share at 11, so the prefix is
    // "\\srv\share". Without a share the whole path is prefix, which leaves no last component to
    // cut off.
    size_t server_end = p.find_first_of("\\/", 2);
    if (server_end == std::string_view::npos) return p.size();
    size_t share_end = p.find_first_of("\\/", server_end + 1);
    return share_end == std::string_view::npos ? p.size() : share_end;
  }
  return 0;
}
#else
bool is_separator(char c) { return c == '/'; }
size_t prefix_length(std::string_view) { return 0; }
#endif

}  // namespace

// Both request shapes are reduced to ten pointers into `value`, which must outlive the decoding. A
// null pointer stands for an absent key and can only come from the object form; unknown keys are
// ignored.
Result<ComposePayload> decode_compose_payload(const json& value) {
  std::array<const json*, 10> members{};
  if (value.is_object()) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
      auto it = value.find(std::string(kKeys[i]));
      members[i] = it == value.end() ? nullptr : &*it;
    }
  } else if (value.is_array()) {
    if (value.size() != kKeys.size()) {
      return fail("数组形式应恰好有 10 个元素，实际为 " + std::to_string(value.size()) + " 个");
    }
    for (size_t i = 0; i < kKeys.size(); ++i) members[i] = &value[i];
  } else {
    return fail(std::string("应为对象或 10 个元素的数组，实际为 ") + value.type_name());
  }
  return decode_members(members);
}

// Unusable optional values are dropped here without a message, so a music or subtitle path naming
// no file gives a composition without it.
ComposeSettings effective_settings(const ComposePayload& p) {
  ComposeSettings s;
  // Both sides or neither: one side alone would distort the picture.
  if (p.width && p.height && *p.width != 0 && *p.height != 0) {
    s.width = *p.width;
    s.height = *p.height;
  }
  // 0 becomes 15 and 120 becomes 60; an absent rate keeps the default of 30.
  if (p.fps) s.fps = std::clamp<std::uint32_t>(*p.fps, 15, 60);
  if (p.color_filter && !trim_space(*p.color_filter).empty()) s.color_filter = p.color_filter;
  if (p.bgm_path && is_regular_file(*p.bgm_path)) s.bgm_path = p.bgm_path;
  if (p.subtitle_path && is_regular_file(*p.subtitle_path)) s.subtitle_path = p.subtitle_path;
  s.target_duration = p.target_duration;
  return s;
}

ComposeResult compose_failure(std::string message, std::string log) {
  return ComposeResult{false, std::nullopt, std::nullopt, std::move(message), std::move(log)};
}

nlohmann::ordered_json to_json(const ComposeResult& r) {
  using ordered = nlohmann::ordered_json;
  ordered out = ordered::object();
  out["success"] = r.success;
  out["outputPath"] = r.output_path ? ordered(*r.output_path) : ordered(nullptr);
  out["duration"] = r.duration ? ordered(*r.duration) : ordered(nullptr);
  out["message"] = r.message;
  out["log"] = r.log;
  return out;
}

// The prefix is set aside so that it is never cut. "/out/a.mp4" gives "/out", "/out/dir/" gives
// "/out", and "/a.mp4" gives "/".
std::optional<std::string> output_directory(const std::string& output_path) {
  std::string_view path(output_path);
  size_t prefix = prefix_length(path);
  std::string_view rest = path.substr(prefix);
  // Must be noted before the separators are stripped, since afterwards "/a.mp4" and "a.mp4" both
  // leave an empty rest.
  bool rooted = !rest.empty() && is_separator(rest.front());
  while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;  // empty, a drive, or a root alone
  size_t cut = rest.size();
  while (cut > 0 && !is_separator(rest[cut - 1])) --cut;
  rest = rest.substr(0, cut);
  while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
  std::string parent(path.substr(0, prefix));
  if (rest.empty() && rooted) {
    parent.push_back(path[prefix]);
  } else {
    parent.append(rest);
  }
  return parent;
}

// The first failing check decides the answer. Most problems come back as a successful Result
// holding a failed ComposeResult; only a path without a parent uses the error side.
Result<ValidationOutcome> validate_compose_request(const ComposePayload& p) {
  if (p.input_files.empty()) return ValidationOutcome{compose_failure("未提供任何视频素材")};
  for (const auto& clip : p.input_files) {
    if (!is_regular_file(clip))
      return ValidationOutcome{compose_failure("素材文件不存在: " + clip)};
  }
  auto dir = output_directory(p.output_path);
  if (!dir) return fail("输出路径无效");
  if (!is_directory(*dir)) return ValidationOutcome{compose_failure("输出目录不存在: " + *dir)};
  // The blank test matches the one in effective_settings: a blank filter passes here and is
  // dropped there. Any other text reaches the graph unescaped, so it has to be checked before the
  // graph is built.
  if (p.color_filter && !trim_space(*p.color_filter).empty() &&
      !is_offered_color_filter(*p.color_filter)) {
    return ValidationOutcome{compose_failure("不支持的调色滤镜: " + *p.color_filter)};
  }
  return ValidationOutcome{};
}

}  // namespace lumora::video_edit
