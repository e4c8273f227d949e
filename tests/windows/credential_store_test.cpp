// The Credential Manager store of Wine's real advapi32: entries written, read, replaced and
// deleted under the names other Windows tools see.
#include <gtest/gtest.h>
#include <windows.h>

// After windows.h, which it builds on.
#include <wincred.h>

#include <random>
#include <string>

#include "platform/windows/credential_store_wincred.hpp"

namespace {

using lumora::WindowsCredentialStore;

constexpr const char* kService = "com.lumora.desktop";

// Each test's own provider names, so runs never see each other's entries.
std::string unique_provider(const char* base) {
  return std::string(base) + "-" + std::to_string(std::random_device{}());
}

class WindowsCredentials : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const auto& account : used) EXPECT_TRUE(store.remove(kService, account));
  }
  // The stored secret, nullopt for none; a failed read fails the test.
  std::optional<std::string> stored(const char* service, const std::string& acct) {
    auto got = store.read(service, acct);
    EXPECT_TRUE(got) << got.error();
    return got ? *got : std::optional<std::string>("<read failed>");
  }
  std::string account(const char* base) {
    used.push_back("provider:" + unique_provider(base));
    return used.back();
  }
  WindowsCredentialStore store;
  std::vector<std::string> used;
};

TEST_F(WindowsCredentials, WrittenReadReplacedAndDeleted) {
  const std::string volcano = account("volcano");
  EXPECT_EQ(stored(kService, volcano), std::optional<std::string>());
  ASSERT_TRUE(store.write(kService, volcano, "sk-first"));
  EXPECT_EQ(stored(kService, volcano), std::optional<std::string>("sk-first"));
  ASSERT_TRUE(store.write(kService, volcano, " sk-second "));  // replaced, spaces kept
  EXPECT_EQ(stored(kService, volcano), std::optional<std::string>(" sk-second "));
  ASSERT_TRUE(store.remove(kService, volcano));
  EXPECT_EQ(stored(kService, volcano), std::optional<std::string>());
  EXPECT_TRUE(store.remove(kService, volcano));  // already gone
}

TEST_F(WindowsCredentials, EntriesAreNamedAfterServiceAndAccount) {
  // What Credential Manager (and cmdkey) list: the target name, its user name and type.
  const std::string name = unique_provider("volcano");
  const std::string acct = "provider:" + name;
  used.push_back(acct);
  ASSERT_TRUE(store.write(kService, acct, "sk-named"));
  std::wstring target = L"com.lumora.desktop/provider:" + std::wstring(name.begin(), name.end());
  CREDENTIALW* raw = nullptr;
  ASSERT_TRUE(CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &raw)) << GetLastError();
  EXPECT_EQ(std::wstring(raw->UserName), L"provider:" + std::wstring(name.begin(), name.end()));
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(raw->CredentialBlob), raw->CredentialBlobSize),
      "sk-named");
  EXPECT_EQ(raw->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  CredFree(raw);
}

TEST_F(WindowsCredentials, AccountsAndServicesAreKeptApart) {
  const std::string base = unique_provider("alibaba");
  const std::string lower = "provider:" + base;
  std::string upper = lower;
  upper[9] = 'A';  // provider:Alibaba-… is another provider than provider:alibaba-…
  used = {lower, upper};
  ASSERT_TRUE(store.write(kService, lower, "sk-lower"));
  ASSERT_TRUE(store.write(kService, upper, "sk-upper"));
  ASSERT_TRUE(store.write("com.other.app", lower, "sk-other"));
  EXPECT_EQ(stored(kService, lower), std::optional<std::string>("sk-lower"));
  EXPECT_EQ(stored(kService, upper), std::optional<std::string>("sk-upper"));
  EXPECT_EQ(stored("com.other.app", lower), std::optional<std::string>("sk-other"));
  EXPECT_TRUE(store.remove("com.other.app", lower));
  EXPECT_EQ(WindowsCredentialStore::target_name(kService, "provider:Alibaba"),
            L"com.lumora.desktop/provider:^alibaba");
  EXPECT_EQ(WindowsCredentialStore::target_name(kService, "provider:a^b"),
            L"com.lumora.desktop/provider:a^^b");
}

TEST_F(WindowsCredentials, SecretsKeepTheirExactBytes) {
  const std::string acct = account("tencent");
  const std::string cases[] = {"", "中文密钥", std::string("a\0b", 3), std::string(2560, 'k')};
  for (const auto& secret : cases) {
    auto written = store.write(kService, acct, secret);
    ASSERT_TRUE(written) << secret.size() << ": " << written.error();
    EXPECT_EQ(stored(kService, acct), std::optional<std::string>(secret)) << secret.size();
  }
  // Beyond what the Credential Manager holds: refused with our text, the old secret stays.
  auto big = store.write(kService, acct, std::string(2561, 'k'));
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error(), "写入密钥失败: 密钥超过 2560 字节");
  EXPECT_EQ(stored(kService, acct), std::optional<std::string>(std::string(2560, 'k')));
}

TEST_F(WindowsCredentials, TheSystemStoreIsTheCredentialManager) {
  const std::string acct = account("system");
  ASSERT_TRUE(lumora::system_credential_store().write(kService, acct, "sk-system"));
  EXPECT_EQ(stored(kService, acct), std::optional<std::string>("sk-system"));
}

}  // namespace
