/*
 * Answers a request path with a decompressed file from a table of Brotli streams. serve_asset
 * turns the path into four keys, looks them up in order and returns the first whose stream
 * decodes, with a content type worked out from the request path and the body. Percent-decoding
 * comes before the split into segments, so an escaped slash separates segments too. The decoder
 * draws its working memory from a per-thread pool, the only state this code keeps between calls.
 */
#include "bundle/serve.hpp"

#include <brotli/decode.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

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
    // Two characters must follow the "%": "%41" becomes 4 * 16 + 1 = 65, the letter A, while a
    // final "%4" is copied as it is.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex_value(s[i + 1]);
      int lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Skips both digits, so decoded bytes are not scanned again: "%2541" gives "%41", not "A".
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

// The decoder's working memory (its window above all) is large enough that the C library
// hands it back to the system on every free, so each request paid for fresh pages. Each
// thread keeps the blocks of its last decode for the next one; no file content is kept.
class DecoderMemory {
 public:
  // Frees the kept blocks only; one still handed out belongs to its decoder, which must be
  // destroyed before this object.
  ~DecoderMemory() {
    for (const auto& b : free_) std::free(b.data);
  }

  void* take(std::size_t size) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
      // Only an exact size matches, so the size recorded for a block stays its real size.
      if (it->size == size) {
        void* data = it->data;
        kept_ -= size;
        free_.erase(it);
        sizes_.emplace_back(data, size);
        return data;
      }
    }
    void* data = std::malloc(size);
    if (data) sizes_.emplace_back(data, size);
    return data;
  }

  void give(void* data) {
    if (!data) return;
    // The decoder's free callback passes no size, so it is looked up among the blocks handed out.
    auto it = std::find_if(sizes_.begin(), sizes_.end(), [&](const Block& b) { return b.data == data; });
    if (it == sizes_.end()) return std::free(data);
    Block block = *it;
    sizes_.erase(it);
    // With 6 MiB kept, a 3 MiB block goes back to the system, while a 2 MiB block still fits the 8
    // MiB limit.
    if (kept_ + block.size > kMaxKept) return std::free(data);
    kept_ += block.size;
    free_.push_back(block);
  }

  static void* alloc(void* self, std::size_t size) { return static_cast<DecoderMemory*>(self)->take(size); }
  static void release(void* self, void* data) { static_cast<DecoderMemory*>(self)->give(data); }

 private:
  struct Block {
    void* data;
    std::size_t size;
  };
  static constexpr std::size_t kMaxKept = std::size_t{8} << 20;
  std::vector<Block> sizes_;  // handed out
  std::vector<Block> free_;   // kept for the next decode
  std::size_t kept_ = 0;
};

DecoderMemory& decoder_memory() {
  // One pool per thread needs no lock, but a decoder must be destroyed on the thread that created
  // it.
  thread_local DecoderMemory memory;
  return memory;
}

std::shared_ptr<spdlog::logger> bundle_logger() {
  auto logger = spdlog::get("bundle");
  return logger ? logger : spdlog::default_logger();
}

}  // namespace

std::string request_to_relative(std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string decoded = to_utf8_lossy(percent_decode(request_path));
  if (decoded.empty()) return "index.html";
  // Runs after decoding, so a leading "%2F" is dropped like a plain slash.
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
    // After the last segment this is size + 1, which ends the loop. "a//./b.js" comes out as
    // "/a/b.js".
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

std::array<std::string, 4> candidate_keys(std::string_view request_path) {
  std::string relative = request_to_relative(request_path);
  // "/docs/" gives "/docs", "/docs.html", "/docs/index.html" and "/index.html".
  return {relative_to_key(relative), relative_to_key(relative + ".html"),
          relative_to_key(relative + "/index.html"), relative_to_key("index.html")};
}

std::optional<std::string> decompress(std::span<const unsigned char> compressed,
                                      std::size_t expected_size) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> state(BrotliDecoderCreateInstance(
      &DecoderMemory::alloc, &DecoderMemory::release, &decoder_memory()));
  if (!state) return std::nullopt;
  std::size_t available_in = compressed.size();
  const uint8_t* next_in = compressed.data();
  std::string out;
  std::size_t written = 0;
  // Sized once when the length is known: no zero fill, no copies as the output grows.
  std::size_t capacity = expected_size > 0 ? expected_size : std::max<std::size_t>(compressed.size(), 64);
  for (;;) {
    BrotliDecoderResult r = BROTLI_DECODER_RESULT_ERROR;
    out.resize_and_overwrite(capacity, [&](char* buffer, std::size_t size) {
      // A later round keeps the bytes already in the buffer and continues behind them, so written
      // must carry over between rounds.
      std::size_t available_out = size - written;
      auto* next_out = reinterpret_cast<uint8_t*>(buffer) + written;
      r = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out,
                                        &next_out, nullptr);
      written = size - available_out;
      return size;
    });
    if (r == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean the entry is not one clean stream.
      if (available_in != 0) return std::nullopt;
      out.resize(written);
      return out;
    }
    if (r != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;  // corrupt or truncated
    // The output was full: a 64-byte buffer grows to 128, and the same decoder state resumes where
    // it stopped.
    capacity = out.size() * 2;
  }
}

std::optional<Asset> serve_asset(const Table& table, std::string_view request_path) {
  auto candidates = candidate_keys(request_path);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string& key = candidates[i];
    if (const Entry* entry = table.lookup(key)) {
      // An entry that does not decompress counts as a miss, and the next key is tried.
      if (auto body = decompress(table.bytes(*entry), entry->original_size)) {
        // The type needs the body, so it is computed before the body is moved into the result.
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
