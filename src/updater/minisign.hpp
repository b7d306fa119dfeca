#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace rw::updater {

using MinisignKeyId = std::array<unsigned char, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id;
  std::array<unsigned char, 32> key;
};

struct MinisignSignature {
  bool prehashed = true;  // "ED": the signature covers the BLAKE2b-512 digest of the file
  MinisignKeyId key_id;
  std::array<unsigned char, 64> signature;
  std::string trusted_comment;
  std::array<unsigned char, 64> global_signature;  // over signature + trusted comment
};

// A public key given as the minisign public-key file, or as the base64 text of that file.
std::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view text);

// A signature given as the minisign signature file, or as the base64 text of that file.
std::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view text);

// Checks that `signature` may be verified with `key`: the same key id, and the prehashed
// algorithm (the legacy one is refused).
std::expected<void, std::string> check_minisign_signature(const MinisignPublicKey& key,
                                                          const MinisignSignature& signature);

// Verifies the signature of a file given by its BLAKE2b-512 digest, and the trusted comment.
std::expected<void, std::string> verify_minisign_digest(
    const MinisignPublicKey& key, const MinisignSignature& signature,
    const std::array<unsigned char, 64>& file_digest);

}  // namespace rw::updater
