// The credential cache: one read per secret, writes only on change, failures not kept.
#include "lib/cached_credential_store.hpp"

#include <gtest/gtest.h>

#include <map>

namespace lumora {
namespace {

// An in-memory store that counts what reaches it and can be made to fail.
class CountingStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(std::string_view service,
                                          std::string_view account) override {
    ++reads;
    if (failing) return fail("store locked");
    auto it = entries.find(std::string(service) + "/" + std::string(account));
    if (it == entries.end()) return std::optional<std::string>{};
    return std::optional<std::string>{it->second};
  }
  Result<void> write(std::string_view service, std::string_view account,
                     std::string_view secret) override {
    ++writes;
    if (failing) return fail("store locked");
    entries[std::string(service) + "/" + std::string(account)] = secret;
    return {};
  }
  std::map<std::string, std::string> entries;
  int reads = 0;
  int writes = 0;
  bool failing = false;
};

TEST(CachedCredentialStore, ReadsOnceAndWritesOnlyChanges) {
  CountingStore inner;
  inner.entries["app/provider:tencent"] = "sk-1";
  CachedCredentialStore store(inner);

  for (int i = 0; i < 3; ++i) EXPECT_EQ(store.read("app", "provider:tencent").value(), "sk-1");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(store.read("app", "provider:alibaba").value(), std::nullopt);
  EXPECT_EQ(inner.reads, 2) << "one read per entry, absence included";

  ASSERT_TRUE(store.write("app", "provider:tencent", "sk-1"));
  EXPECT_EQ(inner.writes, 0) << "the entry already holds that secret";
  ASSERT_TRUE(store.write("app", "provider:tencent", "sk-2"));
  ASSERT_TRUE(store.write("app", "provider:alibaba", "sk-3"));
  EXPECT_EQ(inner.writes, 2);
  EXPECT_EQ(inner.entries["app/provider:tencent"], "sk-2");
  EXPECT_EQ(store.read("app", "provider:tencent").value(), "sk-2");
  EXPECT_EQ(store.read("app", "provider:alibaba").value(), "sk-3");
  EXPECT_EQ(inner.reads, 2);
}

// The failed read counts as 1 and the repeated one as 2. That second read caches "from the
// keyring", so writing "v" is a change and takes the write count from 1 to 2.
TEST(CachedCredentialStore, FailuresAreAskedAgain) {
  CountingStore inner;
  inner.failing = true;
  CachedCredentialStore store(inner);
  EXPECT_EQ(store.read("app", "k").error(), "store locked");
  EXPECT_FALSE(store.write("app", "k", "v"));

  inner.failing = false;
  inner.entries["app/k"] = "from the keyring";
  EXPECT_EQ(store.read("app", "k").value(), "from the keyring");
  EXPECT_EQ(inner.reads, 2);
  // A write that failed leaves nothing behind that would skip the next one.
  ASSERT_TRUE(store.write("app", "k", "v"));
  EXPECT_EQ(inner.writes, 2);
}

}  // namespace
}  // namespace lumora
