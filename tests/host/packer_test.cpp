// The bundle packer: a tree packed and read back byte for byte.
#include "packer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "bundle/serve.hpp"

namespace lumora::packer {
namespace {

namespace fs = std::filesystem;

// Gives the round trip a directory of its own on disk: the test writes files into it, read_tree
// collects them, pack compresses them into a bundle, and each is found by key and decompressed for
// comparison. The directory and its contents go when the object leaves scope.
class TempDir {
 public:
  TempDir() {
    // The random suffix keeps test processes running side by side out of each other's directory.
    path_ = fs::temp_directory_path() / ("packer-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  void write(const std::string& relative, const std::string& bytes) const {
    // An ofstream does not create directories, so nested names such as "login/index.html" need
    // their parents first.
    fs::create_directories((path_ / relative).parent_path());
    std::ofstream(path_ / relative, std::ios::binary) << bytes;
  }

 private:
  fs::path path_;
};

TEST(BundlePacker, RoundTripsEveryFileOfATree) {
  TempDir dir;
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string random_bytes(70000, '\0');
  for (auto& c : random_bytes) c = static_cast<char>(rng());
  const std::vector<std::pair<std::string, std::string>> files = {
      {"index.html",
       "<!DOCTYPE html><html lang=\"zh-CN\"><title>LumoraAI - 智能商业平台</title></html>"},
      {"login/index.html", std::string(100000, 'a')},
      {"_next/static/chunks/main-abc.js", "(()=>{})()"},
      {"empty.txt", ""},
      {"noise.bin", random_bytes},
      {"quote\"and\\slash.txt", "odd name"},
      {"中文/页面.html", "unicode key"},
  };
  for (const auto& [name, bytes] : files) dir.write(name, bytes);

  auto tree = read_tree(dir.path());
  ASSERT_TRUE(tree) << tree.error();
  ASSERT_EQ(tree->size(), files.size());
  EXPECT_TRUE(std::is_sorted(tree->begin(), tree->end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));

  auto bundle = pack(*tree, 5);
  ASSERT_TRUE(bundle) << bundle.error();
  auto table = bundle->view();
  for (const auto& [name, bytes] : files) {
    // Keys are the relative path with a slash in front: "empty.txt" is found as "/empty.txt".
    auto compressed = table.find("/" + name);
    ASSERT_TRUE(compressed) << name;
    EXPECT_EQ(bundle::decompress(*compressed), bytes) << name;
  }
  EXPECT_FALSE(table.find("index.html")) << "keys carry the leading slash";
  EXPECT_FALSE(table.find("/INDEX.HTML")) << "lookups are case-sensitive";
  EXPECT_FALSE(table.find("/login/")) << "no directory entries";

  std::string source = emit_source(*bundle);
  // The text searched for is the key as a C++ string literal, with a backslash before both the
  // quote and the backslash in the name.
  EXPECT_NE(source.find("\"/quote\\\"and\\\\slash.txt\""), std::string::npos);
  EXPECT_NE(source.find("embedded_table()"), std::string::npos);
}

TEST(BundlePacker, RefusesAMissingExport) {
  // A directory that does not exist must be an error, not an empty tree.
  auto tree = read_tree("/nonexistent/frontend/out");
  ASSERT_FALSE(tree);
}

}  // namespace
}  // namespace lumora::packer
