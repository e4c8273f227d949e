// The release manifest the updater reads.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.hpp"
#include "updater/version.hpp"

namespace lumora::updater {

// The remote version for the start-up check: the first JSON string among "version",
// "tag_name" and "latest"."version". nullopt when none of the three holds a string.
std::optional<std::string> find_remote_version(const nlohmann::json& document);

// One installable release for this machine, as the release manifest describes it.
struct Release {
  std::string version;  // as written in the manifest
  SemVer semver;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // base64 of the minisign signature file
};

// Reads "version", "notes", "pub_date" and the entry of `target` under "platforms", or the
// top-level "url" and "signature" when "platforms" has no such entry.
Result<Release> parse_release_manifest(std::string_view body, std::string_view target);

// The manifest's name for this build's operating system and processor.
std::string current_target();

}  // namespace lumora::updater
