// Signatures made by the minisign tool itself, checked by our verifier.

#include "updater/minisign.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace rw::updater {
namespace {

// Reads raw bytes, so key and signature texts reach the parsers exactly as minisign wrote them.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An unkeyed 64-byte BLAKE2b of the whole content, the digest verify_minisign_digest checks a
// prehashed signature against.
std::array<unsigned char, 64> blake2b(const std::string& data) {
  std::array<unsigned char, 64> digest;
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
  return digest;
}

class MinisignTest : public ::testing::Test {
 protected:
  // Runs once for the suite. It makes two key pairs without a password (-W) and signs the same
  // package three ways: with key.sec and a trusted comment, with key.sec in the legacy form (-l),
  // and with other.sec.
  static void SetUpTestSuite() {
    ASSERT_GE(sodium_init(), 0);
    dir_ = fs::temp_directory_path() / ("rw-minisign-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "package", std::ios::binary) << "the new program";
    run("minisign -G -W -p key.pub -s key.sec");
    run("minisign -G -W -p other.pub -s other.sec");
    run("minisign -S -s key.sec -m package -x good.minisig -t 'version 2.0.0'");
    run("minisign -S -l -s key.sec -m package -x legacy.minisig");
    run("minisign -S -s other.sec -m package -x other.minisig");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static void run(const std::string& command) {
    // Runs inside the suite folder so the relative file names resolve there; output is discarded
    // and any nonzero exit fails with the command shown.
    const std::string line = "cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(line.c_str()), 0) << command;
  }

  static std::string base64(const std::string& text) {
    // The encoded length counts the terminating NUL that sodium_bin2base64 writes, so the last
    // character is cut off afterwards.
    std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                      text.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
  }

  static MinisignPublicKey key() {
    // The key file's text is given base64-encoded here; the raw text is checked at the end of the
    // first test.
    auto parsed = parse_minisign_public_key(base64(read_file(dir_ / "key.pub")));
    EXPECT_TRUE(parsed) << parsed.error();
    return *parsed;
  }

  static inline fs::path dir_;
};

TEST_F(MinisignTest, GoodSignatureVerifiesInBothForms) {
  const std::string file = read_file(dir_ / "good.minisig");
  // The parser must accept both the signature file's text and that same text base64-encoded.
  for (const std::string& text : {file, base64(file)}) {
    const auto signature = parse_minisign_signature(text);
    ASSERT_TRUE(signature) << signature.error();
    EXPECT_TRUE(signature->prehashed);
    EXPECT_EQ(signature->trusted_comment, "version 2.0.0");
    EXPECT_TRUE(verify_minisign_digest(key(), *signature, blake2b(read_file(dir_ / "package"))));
  }
  EXPECT_TRUE(parse_minisign_public_key(read_file(dir_ / "key.pub")));
}

TEST_F(MinisignTest, RefusesTamperingOtherKeysAndLegacySignatures) {
  const auto good = *parse_minisign_signature(read_file(dir_ / "good.minisig"));
  // A digest of different content must fail the package signature.
  const auto tampered_file = verify_minisign_digest(key(), good, blake2b("the new program!"));
  EXPECT_EQ(tampered_file.error(), "the package signature does not verify");

  // Only the trusted comment changes, so the package signature still holds and the error names the
  // comment's signature; the package is checked first.
  auto tampered_comment = good;
  tampered_comment.trusted_comment = "version 9.9.9";
  EXPECT_EQ(
      verify_minisign_digest(key(), tampered_comment, blake2b(read_file(dir_ / "package"))).error(),
      "the trusted comment signature does not verify");

  // check_minisign_signature takes no digest: a signature from the other key is refused from the
  // key and signature alone.
  const auto other = *parse_minisign_signature(read_file(dir_ / "other.minisig"));
  EXPECT_EQ(check_minisign_signature(key(), other).error(),
            "the package was signed with another key");

  // Made with -l, so it is not prehashed and is refused as legacy.
  const auto legacy = *parse_minisign_signature(read_file(dir_ / "legacy.minisig"));
  EXPECT_FALSE(legacy.prehashed);
  EXPECT_EQ(check_minisign_signature(key(), legacy).error(), "legacy signatures are not accepted");
}

TEST_F(MinisignTest, MalformedTextsAreErrors) {
  // An empty text, a text that is not base64, and a comment line followed by a too-short second
  // line must all fail both parsers.
  for (const char* text : {"", "not base64 !", "untrusted comment: x\nRWQ\n"}) {
    EXPECT_FALSE(parse_minisign_public_key(text)) << text;
    EXPECT_FALSE(parse_minisign_signature(text)) << text;
  }
}

}  // namespace
}  // namespace rw::updater
