#include "bundle/serve.hpp"

#include <brotli/decode.h>
#include <spdlog/spdlog.h>

#include <memory>

#include "lib/utf8.hpp"

namespace lumora::bundle {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex_value(s[i + 1]);
      int lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

std::shared_ptr<spdlog::logger> bundle_logger() {
  auto logger = spdlog::get("bundle");
  return logger ? logger : spdlog::default_logger();
}

}  // namespace

std::string request_to_relative(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string decoded = to_utf8_lossy(percent_decode(request_path));
  if (decoded.empty()) return "index.html";
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  return decoded;
}

std::string relative_to_key(std::string_view relative) {
  std::string key;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view segment = relative.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key.push_back('/');
      key.append(segment);
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::array<std::string, 4> candidate_keys(std::string_view request_path) {
  std::string relative = request_to_relative(request_path);
  return {relative_to_key(relative), relative_to_key(relative + ".html"),
          relative_to_key(relative + "/index.html"), relative_to_key("index.html")};
}

std::optional<std::string> decompress(std::span<const unsigned char> compressed) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!state) return std::nullopt;
  std::string out;
  out.resize(std::max<std::size_t>(compressed.size(), 64));
  std::size_t available_in = compressed.size();
  const uint8_t* next_in = compressed.data();
  std::size_t written = 0;
  for (;;) {
    std::size_t available_out = out.size() - written;
    uint8_t* next_out = reinterpret_cast<uint8_t*>(out.data()) + written;
    BrotliDecoderResult r = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
    written = out.size() - available_out;
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not one clean stream.
      if (available_in != 0) return std::nullopt;
      out.resize(written);
      return out;
    }
    if (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      out.resize(out.size() * 2);
      continue;
    }
    return std::nullopt;  // corrupt, or truncated (needs more input than the entry holds)
  }
}

std::optional<Asset> serve_asset(const Table& table, std::string_view request_path) {
  auto candidates = candidate_keys(request_path);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string& key = candidates[i];
    if (auto compressed = table.find(key)) {
      if (auto body = decompress(*compressed)) {
        std::string type = content_type_for(request_path, *body);
        return Asset{key, std::move(*body), std::move(type)};
      }
    }
    if (i + 1 < candidates.size()) {
      bundle_logger()->debug("asset {} not found, trying {}", key, candidates[i + 1]);
    }
  }
  bundle_logger()->error("asset {} not found in the bundle", request_path);
  return std::nullopt;
}

}  // namespace lumora::bundle
