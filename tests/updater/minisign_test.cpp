// Minisign checks against keys and signatures made by the minisign program.
#include "updater/minisign.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace lumora::updater {
namespace {

using testing::MinisignKeys;
using testing::TempDir;

// Keys and signatures come from the real minisign program, made once for the suite.
class MinisignTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    keys_ = new MinisignKeys(MinisignKeys::generate(dir_->path(), "release"));
    other_ = new MinisignKeys(MinisignKeys::generate(dir_->path(), "other"));
    // The same bytes are kept in memory and written to disk: minisign signs the file, while the
    // verifier is given the string.
    payload_ = std::string("#!/bin/sh\necho installer\n") + std::string(4096, '\x7f');
    testing::write_file(*dir_ / "installer.sh", payload_);
  }
  static void TearDownTestSuite() {
    delete keys_;
    delete other_;
    delete dir_;
  }

  // The setting holds the whole public key text, comment line included, wrapped in base64 once
  // more.
  static MinisignPublicKey release_key() {
    auto key = decode_public_key_setting(encode_base64(keys_->public_key_text()));
    EXPECT_TRUE(key) << key.error();
    return *key;
  }

  static inline TempDir* dir_ = nullptr;
  static inline MinisignKeys* keys_ = nullptr;
  static inline MinisignKeys* other_ = nullptr;
  static inline std::string payload_;
};

TEST_F(MinisignTest, AcceptsPrehashedAndLegacySignaturesOfTheRightKey) {
  for (bool legacy : {false, true}) {
    std::string sig = keys_->sign(*dir_ / "installer.sh", legacy);
    auto parsed = parse_minisign_signature(sig);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->prehashed, !legacy);
    EXPECT_EQ(parsed->trusted_comment, "lumora-desktop 3.6.3 linux-x86_64");
    auto ok = verify_release_signature(release_key(), payload_, encode_base64(sig));
    ASSERT_TRUE(ok) << (legacy ? "legacy: " : "prehashed: ") << ok.error();
    EXPECT_EQ(*ok, "lumora-desktop 3.6.3 linux-x86_64");  // what the updater then checks
  }
}

TEST_F(MinisignTest, RejectsEveryTamperedForm) {
  const std::string good = keys_->sign(*dir_ / "installer.sh");
  std::string flipped_file = payload_;
  flipped_file[100] ^= 0x01;

  // Replace the trusted comment but keep the global signature.
  std::string tampered_comment = good;
  auto at = tampered_comment.find("lumora-desktop 3.6.3");
  tampered_comment.replace(at, 20, "lumora-desktop 3.6.9");

  std::string truncated = good.substr(0, good.find("trusted comment:"));

  std::string flipped_signature = good;
  auto line = flipped_signature.find('\n') + 20;
  flipped_signature[line] = flipped_signature[line] == 'A' ? 'B' : 'A';

  struct Case {
    const char* name;
    std::string signature;
    std::string data;
    const char* expected;
  };
  const Case cases[] = {
      {"other key", other_->sign(*dir_ / "installer.sh"), payload_, "与公钥"},
      {"flipped byte in the file", good, flipped_file, "文件内容与签名不符"},
      {"tampered trusted comment", tampered_comment, payload_, "可信注释与全局签名不符"},
      {"truncated signature", truncated, payload_, "签名格式无效"},
      {"flipped signature byte", flipped_signature, payload_, "签名"},
      {"empty signature", "", payload_, "签名格式无效"},
  };
  for (const auto& c : cases) {
    auto result = verify_release_signature(release_key(), c.data, encode_base64(c.signature));
    ASSERT_FALSE(result) << c.name;
    EXPECT_NE(result.error().find(c.expected), std::string::npos)
        << c.name << ": " << result.error();
  }
  // Not base64 at all.
  EXPECT_FALSE(verify_release_signature(release_key(), payload_, "%%%"));
}

TEST_F(MinisignTest, PublicKeySettingForms) {
  std::string text = keys_->public_key_text();
  std::string key_line = text.substr(text.find('\n') + 1);
  key_line.pop_back();

  auto from_setting = decode_public_key_setting(encode_base64(text));
  auto from_line = decode_public_key_setting(key_line);
  ASSERT_TRUE(from_setting && from_line);
  EXPECT_EQ(from_setting->key, from_line->key);
  EXPECT_EQ(from_setting->key_id, from_line->key_id);
  // minisign names the key by the id it prints in the comment line.
  EXPECT_NE(text.find(key_id_text(from_setting->key_id)), std::string::npos) << text;

  for (const std::string& bad :
       {std::string(), std::string("not base64!"), encode_base64("hello\nworld\n"),
        encode_base64(text.substr(0, text.size() - 10))}) {
    EXPECT_FALSE(decode_public_key_setting(bad)) << bad;
  }
}

TEST(Base64, RoundTripsAndRejectsGarbage) {
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"),
                                   std::string("abc"), std::string("\0\xff\x10", 3)}) {
    auto back = decode_base64(encode_base64(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, bytes);
  }
  EXPECT_FALSE(decode_base64("YWJj!"));
  EXPECT_FALSE(decode_base64("YWJ"));
}

}  // namespace
}  // namespace lumora::updater
