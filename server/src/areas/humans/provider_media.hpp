// Speech and video requests to the three AI providers, as the clone worker makes them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "lib/result.hpp"

namespace lumora::platform::humans {

// Origins (scheme, host, port) of the providers' APIs; the Ark API lives under /api/v3.
struct ProviderOrigins {
  std::string tencent;
  std::string alibaba;
  std::string volcano;
};

// One usable key, the provider already mapped to `tencent`, `alibaba` or `volcano`.
struct ProviderKey {
  std::int64_t id = 0;
  std::string provider;
  std::string api_key;
};

// Maps the key list's provider names (`dashscope`, `tokenhub`, `ark`, …) to the three ids;
// nothing for a provider we cannot call.
std::optional<std::string> canonical_provider(std::string_view name);
std::string provider_label(std::string_view provider);

// What a provider answered: an address, or the bytes themselves.
struct Media {
  std::string url;
  std::string bytes;
  std::string content_type;
};

struct SpeechRequest {
  std::string text;
  std::string gender;    // female, male
  std::string language;  // zh-CN, en-US
};

struct VideoRequest {
  std::string prompt;
  std::optional<std::string> image;  // address or data address of the source picture
  std::optional<std::string> video;  // address or data address of the source video
};

// Polling of video jobs: how long to wait between state reads, and whether to give up early.
struct PollControl {
  std::function<bool(std::chrono::milliseconds)> wait;  // false when the server is stopping
  std::function<void(int)> progress;                    // per cent, 0-100
  // Overrides the providers' own intervals (3 s Tencent, 5 s others) when set.
  std::optional<std::chrono::milliseconds> interval;
};

Result<Media> synthesize_speech(const ProviderOrigins& origins, const ProviderKey& key,
                                const SpeechRequest& request);
Result<Media> generate_video(const ProviderOrigins& origins, const ProviderKey& key,
                             const VideoRequest& request, const PollControl& poll);

// Fetches an address a provider answered with into memory, refusing answers above
// `max_bytes`. Only the configured provider origins or public https hosts (no loopback,
// private or link-local address), with at most 3 redirects under the same rule.
Result<Media> download(const std::string& url, std::size_t max_bytes,
                       const ProviderOrigins& trusted);

}  // namespace lumora::platform::humans
