// The embedded web client's table: one Brotli stream per file, looked up by key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumora::bundle {

// One file of the embedded web client: its key ("/index.html"), where its Brotli stream
// lies in the table's data, and the file's own length (so the output is sized once).
struct Entry {
  std::string_view key;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t original_size = 0;
};

// FNV-1a: the packer places keys with it at build time, lookups probe with it at run time.
constexpr std::uint64_t key_hash(std::string_view key) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// An open-addressing hash table laid out at build time: slots hold entry indices
// (-1 for empty), probed linearly; the slot count is a power of two.
struct Table {
  std::span<const Entry> entries;
  std::span<const std::int32_t> slots;
  const unsigned char* data = nullptr;

  // Exact, case-sensitive lookup of a key.
  const Entry* lookup(std::string_view key) const {
    if (slots.empty()) return nullptr;
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = key_hash(key) & mask;; i = (i + 1) & mask) {
      std::int32_t index = slots[i];
      if (index < 0) return nullptr;
      const Entry& e = entries[static_cast<std::size_t>(index)];
      if (e.key == key) return &e;
    }
  }

  std::span<const unsigned char> bytes(const Entry& e) const { return {data + e.offset, e.size}; }

  // The compressed bytes of a key.
  std::optional<std::span<const unsigned char>> find(std::string_view key) const {
    if (const Entry* e = lookup(key)) return bytes(*e);
    return std::nullopt;
  }
};

// The web client compiled into the executable (generated at build time).
const Table& embedded_table();

}  // namespace lumora::bundle
