// Serving a table entry: Brotli decompression and the fallback walk over the candidate keys.
#include <brotli/decode.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bundle/serve.hpp"

namespace lumora::bundle {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

// The decoder's working memory (its window above all) is large enough that the C library
// hands it back to the system on every free, so each request paid for fresh pages. Each
// thread keeps the blocks of its last decode for the next one; no file content is kept.
class DecoderMemory {
 public:
  ~DecoderMemory() {
    for (const auto& b : free_) std::free(b.data);
  }

  void* take(std::size_t size) {
    for (auto it = free_.begin(); it != free_.end(); ++it) {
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
    auto it =
        std::find_if(sizes_.begin(), sizes_.end(), [&](const Block& b) { return b.data == data; });
    if (it == sizes_.end()) return std::free(data);
    Block block = *it;
    sizes_.erase(it);
    if (kept_ + block.size > kMaxKept) return std::free(data);
    kept_ += block.size;
    free_.push_back(block);
  }

  static void* alloc(void* self, std::size_t size) {
    return static_cast<DecoderMemory*>(self)->take(size);
  }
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
  thread_local DecoderMemory memory;
  return memory;
}

std::shared_ptr<spdlog::logger> bundle_logger() {
  auto logger = spdlog::get("bundle");
  return logger ? logger : spdlog::default_logger();
}

}  // namespace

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
  std::size_t capacity =
      expected_size > 0 ? expected_size : std::max<std::size_t>(compressed.size(), 64);
  for (;;) {
    BrotliDecoderResult r = BROTLI_DECODER_RESULT_ERROR;
    out.resize_and_overwrite(capacity, [&](char* buffer, std::size_t size) {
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
    capacity = out.size() * 2;
  }
}

std::optional<Asset> serve_asset(const Table& table, std::string_view request_path) {
  auto candidates = candidate_keys(request_path);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string& key = candidates[i];
    if (const Entry* entry = table.lookup(key)) {
      if (auto body = decompress(table.bytes(*entry), entry->original_size)) {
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
