// Minisign public keys and signatures, and the check of a file against them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.hpp"

namespace lumora::updater {

// A minisign Ed25519 public key: its 8-byte key id and the 32-byte key.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// A parsed minisign signature file.
struct MinisignSignature {
  bool prehashed = false;  // "ED": signs BLAKE2b-512 of the file; "Ed": signs the file itself
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature || trusted comment
};

// Standard base64 (with padding); fails on anything else.
Result<std::string> decode_base64(std::string_view text);
std::string encode_base64(std::string_view bytes);

// The key as minisign writes it: "untrusted comment: …" then the key line; a bare key line
// is accepted too.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// The four-line signature file as minisign writes it.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);

// The key id as minisign prints it (upper-case hex of the little-endian number).
std::string key_id_text(const std::array<std::uint8_t, 8>& key_id);

// Checks the file signature and the global signature over the trusted comment.
Result<void> verify_minisign(const MinisignPublicKey& key, std::string_view data,
                             const MinisignSignature& signature);

// The forms the update settings and the release manifest use: the public key and the
// signature are each the base64 of the whole minisign text. A verified signature gives its
// trusted comment.
Result<MinisignPublicKey> decode_public_key_setting(std::string_view base64_text);
Result<std::string> verify_release_signature(const MinisignPublicKey& key, std::string_view data,
                                             std::string_view signature_base64);

}  // namespace lumora::updater
