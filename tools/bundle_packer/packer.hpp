// The build-time bundle packer: the web client's files as a Brotli table in C++ source.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bundle/table.hpp"
#include "lib/result.hpp"

namespace lumora::packer {

struct PackedEntry {
  std::string key;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t original_size;
};

// A table laid out in memory, as the generated source lays it out in the executable.
struct PackedBundle {
  std::string data;  // every file's Brotli stream, back to back
  std::vector<PackedEntry> entries;
  std::vector<std::int32_t> slots;

  // A view for lookups; valid while this bundle lives and is not changed.
  bundle::Table view() const;

 private:
  mutable std::vector<bundle::Entry> view_entries_;
};

struct SourceFile {
  std::string key;    // "/" + path relative to the root, "/" separators
  std::string bytes;  // the file's content
};

// Every regular file below root, sorted by key. Fails when root is not a directory.
Result<std::vector<SourceFile>> read_tree(const std::filesystem::path& root);

// Compresses each file as one complete Brotli stream and lays out the hash slots.
Result<PackedBundle> pack(const std::vector<SourceFile>& files, int quality = 11);

// The C++ source that defines lumora::bundle::embedded_table().
std::string emit_source(const PackedBundle& bundle);

}  // namespace lumora::packer
