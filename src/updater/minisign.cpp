/*
 * Parses minisign public keys and signatures and verifies a signature against a file's BLAKE2b-512
 * digest with libsodium. Both parsers accept the file text or its base64 encoding, split it with
 * text_lines, and decode the base64 lines into fixed-size fields. Verification first checks the
 * key id and algorithm, then the Ed25519 signature over the digest, then the global signature over
 * the signature bytes followed by the trusted comment.
 */
#include "updater/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

#include "platform/text_lines.hpp"

namespace rw::updater {

namespace {

std::optional<std::string> base64_decode(std::string_view text) {
  // Decoded base64 is always shorter than its text, so a buffer of the input's size is enough. It
  // is cut to the decoded length after decoding.
  std::string out(text.size(), '\0');
  size_t length = 0;
  // Spaces, tabs and line breaks in the text are skipped; any other non-base64 character makes the
  // decode fail.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), " \r\n\t", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The file text: as given when it holds minisign's comment line, else decoded from base64.
std::optional<std::string> file_text(std::string_view text) {
  // A base64 text cannot contain this phrase, because the colon is not a base64 character.
  if (text.find("untrusted comment:") != std::string_view::npos) return std::string(text);
  return base64_decode(text);
}

}  // namespace

std::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view text) {
  const auto file = file_text(text);
  if (!file) return std::unexpected(std::string("the public key is not valid base64"));
  const auto lines = platform::text_lines(*file);
  // text_lines must give exactly two lines, a comment line and the base64 key; the comment line's
  // content is not checked.
  if (lines.size() != 2)
    return std::unexpected(std::string("the public key is not a minisign key"));
  const auto bytes = base64_decode(lines[1]);
  // 42 bytes: a 2-byte algorithm tag, an 8-byte key id and a 32-byte key, copied out below at
  // offsets 2 and 10.
  if (!bytes || bytes->size() != 42 || bytes->compare(0, 2, "Ed") != 0) {
    return std::unexpected(std::string("the public key is not a minisign Ed25519 key"));
  }
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), bytes->data() + 2, 8);
  std::memcpy(key.key.data(), bytes->data() + 10, 32);
  return key;
}

std::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view text) {
  const auto file = file_text(text);
  if (!file) return std::unexpected(std::string("the signature is not valid base64"));
  const auto lines = platform::text_lines(*file);
  constexpr std::string_view kTrusted = "trusted comment: ";
  // Expected lines: the untrusted comment, the signature, the trusted comment and the global
  // signature.
  if (lines.size() != 4 || !lines[0].starts_with("untrusted comment:") ||
      !lines[2].starts_with(kTrusted)) {
    return std::unexpected(std::string("the signature is not a minisign signature"));
  }
  const auto bytes = base64_decode(lines[1]);
  const auto global = base64_decode(lines[3]);
  // The signature line decodes to 74 bytes (a 2-byte tag, an 8-byte key id and a 64-byte
  // signature), and the global line to a bare 64-byte signature.
  if (!bytes || bytes->size() != 74 || !global || global->size() != 64) {
    return std::unexpected(std::string("the signature is not a minisign signature"));
  }
  MinisignSignature signature;
  // Any tag other than these two is refused.
  if (bytes->compare(0, 2, "ED") == 0) {
    signature.prehashed = true;
  } else if (bytes->compare(0, 2, "Ed") == 0) {
    signature.prehashed = false;
  } else {
    return std::unexpected(std::string("unknown signature algorithm"));
  }
  std::memcpy(signature.key_id.data(), bytes->data() + 2, 8);
  std::memcpy(signature.signature.data(), bytes->data() + 10, 64);
  // The trusted comment is the rest of its line after the prefix, as text_lines ends it.
  signature.trusted_comment = lines[2].substr(kTrusted.size());
  std::memcpy(signature.global_signature.data(), global->data(), 64);
  return signature;
}

std::expected<void, std::string> check_minisign_signature(const MinisignPublicKey& key,
                                                          const MinisignSignature& signature) {
  // A signature made with another key is refused before any cryptography runs.
  if (signature.key_id != key.key_id) {
    return std::unexpected(std::string("the package was signed with another key"));
  }
  // Legacy signatures parse, but are refused here, so only prehashed ones reach verification.
  if (!signature.prehashed) {
    return std::unexpected(std::string("legacy signatures are not accepted"));
  }
  return {};
}

std::expected<void, std::string> verify_minisign_digest(
    const MinisignPublicKey& key, const MinisignSignature& signature,
    const std::array<unsigned char, 64>& file_digest) {
  if (auto usable = check_minisign_signature(key, signature); !usable) return usable;
  // sodium_init returns a negative value only on failure; after a successful first call, later
  // calls return 1 without setting up again.
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium failed to start"));
  // The signed message is the 64-byte digest, not the file itself.
  if (crypto_sign_verify_detached(signature.signature.data(), file_digest.data(),
                                  file_digest.size(), key.key.data()) != 0) {
    return std::unexpected(std::string("the package signature does not verify"));
  }
  // The global signature covers the 64 signature bytes followed by the comment, so a 20-character
  // comment gives an 84-byte message.
  std::vector<unsigned char> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(),
                                  signed_comment.size(), key.key.data()) != 0) {
    return std::unexpected(std::string("the trusted comment signature does not verify"));
  }
  return {};
}

}  // namespace rw::updater
