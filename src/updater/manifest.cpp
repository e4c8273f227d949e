// Reading the release manifest: the remote version and the release for this target.
#include "updater/manifest.hpp"

namespace lumora::updater {
namespace {

using Json = nlohmann::json;

// Gives nullptr alike for a non-object, a missing name and a non-string value. The pointer refers
// into `object` and is valid only while that lives unchanged.
const std::string* string_member(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return nullptr;
  return it->get_ptr<const std::string*>();
}

}  // namespace

// A non-string value does not end the search: a "version" of 3 beside a "tag_name" of "v1.4.0"
// gives "v1.4.0".
std::optional<std::string> find_remote_version(const Json& document) {
  if (const auto* v = string_member(document, "version")) return *v;
  if (const auto* v = string_member(document, "tag_name")) return *v;
  if (document.is_object()) {
    if (auto latest = document.find("latest"); latest != document.end()) {
      if (const auto* v = string_member(*latest, "version")) return *v;
    }
  }
  return std::nullopt;
}

Result<Release> parse_release_manifest(std::string_view body, std::string_view target) {
  // The false turns parse exceptions off; malformed text yields a discarded value instead.
  Json manifest = Json::parse(body, nullptr, false);
  if (manifest.is_discarded()) return fail("更新清单不是有效的 JSON");
  if (!manifest.is_object()) return fail("更新清单不是 JSON 对象");

  Release release;
  const auto* version = string_member(manifest, "version");
  if (!version) return fail("更新清单缺少版本号 version");
  release.version = *version;
  auto semver = parse_semver(*version);
  if (!semver) return fail("更新清单的" + semver.error());
  release.semver = std::move(*semver);
  // Notes and date are optional: absent or non-string values leave the fields empty without
  // failing the manifest.
  if (const auto* notes = string_member(manifest, "notes")) release.notes = *notes;
  if (const auto* date = string_member(manifest, "pub_date")) release.pub_date = *date;

  // Points into `manifest`, so nothing may modify that before the url and signature are copied
  // out.
  const Json* entry = nullptr;
  if (auto platforms = manifest.find("platforms");
      platforms != manifest.end() && platforms->is_object()) {
    if (auto it = platforms->find(std::string(target)); it != platforms->end()) entry = &*it;
  }
  // Either field alone selects the top level, so a half-filled manifest gets the missing-field
  // message below. A target entry that exists but is incomplete fails as well; it does not fall
  // back to the top level.
  if (!entry && (manifest.contains("url") || manifest.contains("signature"))) entry = &manifest;
  if (!entry) return fail("更新清单中没有适用于 " + std::string(target) + " 的安装包");

  const auto* url = string_member(*entry, "url");
  const auto* signature = string_member(*entry, "signature");
  if (!url || !signature) {
    return fail("更新清单中 " + std::string(target) + " 的条目缺少 url 或 signature");
  }
  release.url = *url;
  release.signature = *signature;
  return release;
}

// Settled at compile time, so it describes the build and not the machine: an x86_64 build for
// Linux gives "linux-x86_64". Systems other than Windows and Apple's count as linux.
std::string current_target() {
#if defined(_WIN32)
  std::string os = "windows";
#elif defined(__APPLE__)
  std::string os = "darwin";
#else
  std::string os = "linux";
#endif
#if defined(__x86_64__) || defined(_M_X64)
  return os + "-x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return os + "-aarch64";
#elif defined(__i386__) || defined(_M_IX86)
  return os + "-i686";
#else
  return os + "-unknown";
#endif
}

}  // namespace lumora::updater
