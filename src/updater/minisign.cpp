// Minisign keys and signatures parsed and checked with libsodium.
#include "updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace lumora::updater {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
// The closing space belongs to the prefix. What follows it is the exact text covered by the global
// signature, so a stray leading space would make that check fail.
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

Result<void> ensure_sodium() {
  // sodium_init is safe to call repeatedly and from several threads.
  if (sodium_init() < 0) return fail("libsodium 初始化失败");
  return {};
}

// The views point into `text`, which must outlive them. Both LF and CRLF endings work. Blank lines
// inside the text are kept, so they still upset the callers' strict line counts: "a", blank, "b",
// blank gives three lines.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Trailing blank lines carry nothing.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Copies N bytes without looking at the length of `bytes`; callers must have checked the size
// first.
template <size_t N>
void copy_into(std::array<std::uint8_t, N>& out, std::string_view bytes) {
  std::memcpy(out.data(), bytes.data(), N);
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  if (auto ok = ensure_sodium(); !ok) return fail(ok.error());
  // Four characters carry three bytes, and the extra three cover a rest that the division drops:
  // ten characters reserve 9 bytes, more than they can hold. The string is cut to the decoded
  // length at the end.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  size_t length = 0;
  const char* end = nullptr;
  int rc = sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                             text.size(), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL);
  // Because an end pointer is passed, libsodium reports success even when it stops at a foreign
  // character. Without the second test "QUJD!" would be accepted as "ABC".
  if (rc != 0 || end != text.data() + text.size()) return fail("base64 编码无效");
  out.resize(length);
  return out;
}

std::string encode_base64(std::string_view bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  // The encoded length counts the closing NUL: three bytes need 5 places, and this cuts the string
  // back to 4 characters.
  out.resize(std::strlen(out.c_str()));
  return out;
}

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  auto lines = lines_of(text);
  std::string_view key_line;
  if (lines.size() == 2 && lines[0].starts_with(kUntrustedPrefix)) {
    key_line = lines[1];
  } else if (lines.size() == 1) {
    key_line = lines[0];
  } else {
    return fail("公钥格式无效");
  }
  auto raw = decode_base64(key_line);
  if (!raw) return fail("公钥格式无效: " + raw.error());
  // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key. This test also makes
  // the fixed offsets below valid.
  if (raw->size() != 42 || !raw->starts_with("Ed"))
    return fail("公钥格式无效: 不是 Ed25519 minisign 公钥");
  MinisignPublicKey key;
  copy_into(key.key_id, std::string_view(*raw).substr(2, 8));
  copy_into(key.key, std::string_view(*raw).substr(10, 32));
  return key;
}

// The four lines are the untrusted comment, the signature, the trusted comment and the global
// signature. The text of the untrusted comment is dropped, as no signature covers it.
Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return fail("签名格式无效");
  }
  auto raw = decode_base64(lines[1]);
  if (!raw) return fail("签名格式无效: " + raw.error());
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature.
  if (raw->size() != 74) return fail("签名格式无效: 签名长度不对");
  MinisignSignature signature;
  // The comparison must stay case-sensitive, since only the case of the second letter tells the
  // two modes apart.
  if (raw->starts_with("ED")) {
    signature.prehashed = true;
  } else if (!raw->starts_with("Ed")) {
    return fail("签名格式无效: 不支持的签名算法");
  }
  copy_into(signature.key_id, std::string_view(*raw).substr(2, 8));
  copy_into(signature.signature, std::string_view(*raw).substr(10, 64));
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  auto global = decode_base64(lines[3]);
  if (!global) return fail("签名格式无效: " + global.error());
  if (global->size() != 64) return fail("签名格式无效: 全局签名长度不对");
  copy_into(signature.global_signature, *global);
  return signature;
}

std::string key_id_text(const std::array<std::uint8_t, 8>& key_id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The id is stored lowest byte first, so it is read backwards. Bytes 34 12 followed by six zeros
  // become "0000000000001234" and print as "1234"; an id of all zeros prints as "0".
  for (auto it = key_id.rbegin(); it != key_id.rend(); ++it) {
    out += kHex[*it >> 4];
    out += kHex[*it & 0xF];
  }
  // minisign prints the id as a plain hexadecimal number: no leading zeros.
  auto first = out.find_first_not_of('0');
  return first == std::string::npos ? "0" : out.substr(first);
}

Result<void> verify_minisign(const MinisignPublicKey& key, std::string_view data,
                             const MinisignSignature& signature) {
  if (auto ok = ensure_sodium(); !ok) return ok;
  // Comparing the ids first lets a signature from another key be reported as such, and not as
  // damaged content.
  if (signature.key_id != key.key_id) {
    return fail("签名使用的密钥 " + key_id_text(signature.key_id) + " 与公钥 " +
                key_id_text(key.key_id) + " 不符");
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  int rc;
  if (signature.prehashed) {
    // BYTES_MAX is 64 bytes, the BLAKE2b-512 length that prehashed signatures sign. A shorter
    // digest would make every such signature fail.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), bytes, data.size(), nullptr, 0);
    rc = crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                     key.key.data());
  } else {
    rc =
        crypto_sign_verify_detached(signature.signature.data(), bytes, data.size(), key.key.data());
  }
  if (rc != 0) return fail("签名校验失败: 文件内容与签名不符");

  // The global signature covers the 64 raw signature bytes followed by the comment without its
  // prefix, in that order. This ties the comment to this one file signature, so it cannot be
  // exchanged for the comment of another.
  std::string global(signature.signature.begin(), signature.signature.end());
  global += signature.trusted_comment;
  rc = crypto_sign_verify_detached(signature.global_signature.data(),
                                   reinterpret_cast<const unsigned char*>(global.data()),
                                   global.size(), key.key.data());
  if (rc != 0) return fail("签名校验失败: 可信注释与全局签名不符");
  return {};
}

// Trying the bare form first is unambiguous: the base64 of a whole key text decodes to bytes
// starting with "untrusted comment:", which fails the "Ed" test, and the second route then takes
// over.
Result<MinisignPublicKey> decode_public_key_setting(std::string_view base64_text) {
  if (base64_text.empty()) return fail("未配置更新公钥");
  // A bare key line, as `minisign -P` takes it, is accepted as well.
  if (auto bare = parse_minisign_public_key(base64_text); bare) return bare;
  auto text = decode_base64(base64_text);
  if (!text) return fail("更新公钥无效: " + text.error());
  auto key = parse_minisign_public_key(*text);
  if (!key) return fail("更新公钥无效: " + key.error());
  return key;
}

// The trusted comment is returned only after both signatures have passed, so Updater::download can
// base its version and target checks on it.
Result<std::string> verify_release_signature(const MinisignPublicKey& key, std::string_view data,
                                             std::string_view signature_base64) {
  auto text = decode_base64(signature_base64);
  if (!text) return fail("签名格式无效: " + text.error());
  auto signature = parse_minisign_signature(*text);
  if (!signature) return fail(signature.error());
  if (auto verified = verify_minisign(key, data, *signature); !verified)
    return fail(verified.error());
  return std::move(signature->trusted_comment);
}

}  // namespace lumora::updater
