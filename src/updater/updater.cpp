/*
 * Checks an update manifest for a newer signed package and installs it in place of the program's
 * executable. check fetches the manifest and reads it through read_update_manifest, which compares
 * versions and picks this platform's package. It then stores the result in offer_ under mutex_.
 * install copies that offer and checks the minisign key and signature before downloading anything.
 * It streams the package into a staging file while hashing it, verifies the digest, and only then
 * replaces the executable. install therefore depends on a prior successful check, and relaunch
 * simply starts the executable again.
 */
#include "updater/updater.hpp"

#include <sodium.h>

#include "log/log.hpp"
#include "net/http_client.hpp"
#include "platform/file.hpp"
#include "platform/this_process.hpp"
#include "updater/minisign.hpp"
#include "updater/semantic_version.hpp"

namespace rw::updater {

namespace {

// The manifest gets 30 seconds; the package download gets 30 minutes.
constexpr long kManifestTimeoutMs = 30000;
constexpr long kDownloadTimeoutMs = 30 * 60 * 1000;

// A missing or non-string field yields an empty string, so callers test for emptiness rather than
// presence.
std::string text_field(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

std::expected<std::optional<UpdateOffer>, std::string> read_update_manifest(
    const Json& manifest, const std::string& current_version, const std::string& platform) {
  if (!manifest.is_object())
    return std::unexpected(std::string("the update manifest is not a JSON object"));
  const std::string version_text = text_field(manifest, "version");
  const auto offered = parse_semantic_version(version_text);
  if (!offered)
    return std::unexpected("the update manifest's version is not valid: " + version_text);
  const auto current = parse_semantic_version(current_version);
  // If the current version does not parse, any valid offered version is offered. An equal or older
  // one means no update.
  if (current && compare(*offered, *current) <= 0) return std::nullopt;

  const auto platforms = manifest.find("platforms");
  // Every condition is checked before indexing, because operator[] on a const JSON object requires
  // the key to exist.
  if (platforms == manifest.end() || !platforms->is_object() || !platforms->contains(platform) ||
      !(*platforms)[platform].is_object()) {
    return std::unexpected("the update manifest has no package for " + platform);
  }
  const Json& package = (*platforms)[platform];
  UpdateOffer offer{version_text, text_field(manifest, "pub_date"), text_field(manifest, "notes"),
                    text_field(package, "url"), text_field(package, "signature")};
  // The date and notes may be empty, but the URL and signature are needed for install.
  if (offer.url.empty() || offer.signature.empty()) {
    return std::unexpected("the update manifest's package for " + platform +
                           " lacks url or signature");
  }
  return offer;
}

std::expected<std::optional<UpdateOffer>, std::string> Updater::check() {
  auto response = net::http_request({.url = settings_.manifest_url,
                                     .headers = {{"Accept", "application/json"}},
                                     .timeout_ms = kManifestTimeoutMs});
  if (!response) return std::unexpected(response.error());
  std::optional<UpdateOffer> offer;
  // Status 204 means nothing is offered, so offer stays empty and clears any earlier offer_.
  if (response->status != 204) {
    if (response->status < 200 || response->status > 299) {
      return std::unexpected("the update service answered with status " +
                             std::to_string(response->status));
    }
    // With exceptions off, a body that is not JSON parses to a discarded value, which
    // read_update_manifest reports as not a JSON object.
    const Json manifest = Json::parse(response->body, nullptr, false);
    auto read = read_update_manifest(manifest, settings_.current_version, settings_.platform);
    // On any error, offer_ keeps whatever the previous check stored.
    if (!read) return read;
    offer = std::move(*read);
  }
  // install reads offer_ from possibly another thread, so the write is guarded.
  std::lock_guard lock(mutex_);
  offer_ = offer;
  return offer;
}

std::expected<void, std::string> Updater::install() {
  std::optional<UpdateOffer> offer;
  {
    std::lock_guard lock(mutex_);
    // The offer is copied under the lock, so a concurrent check cannot change it during the
    // download.
    offer = offer_;
  }
  if (!offer) return std::unexpected(std::string("no update to install: check for one first"));
  // The key and the signature are validated before any network traffic or staging, so a bad
  // configuration fails early.
  const auto key = parse_minisign_public_key(settings_.public_key);
  if (!key) return std::unexpected(key.error());
  const auto signature = parse_minisign_signature(offer->signature);
  if (!signature) return std::unexpected(signature.error());
  if (auto usable = check_minisign_signature(*key, *signature); !usable) return usable;

  // The package goes into a staging file, and the executable is touched only by replace_target at
  // the end.
  auto staged = platform::ReplacementFile::create(settings_.executable);
  if (!staged) return std::unexpected("cannot stage the update: " + staged.error());
  // sodium_init must succeed before the hashing calls. It returns a negative value only on
  // failure.
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium failed to start"));
  crypto_generichash_state hash;
  // This is an unkeyed 64-byte BLAKE2b hash, updated chunk by chunk, so the package is never held
  // in memory whole.
  crypto_generichash_init(&hash, nullptr, 0, 64);
  std::expected<void, std::string> written;
  auto status = net::http_stream(
      {.url = offer->url,
       .timeout_ms = kDownloadTimeoutMs,
       .max_redirects = -1,
       .fail_on_error = true},
      {.on_head = [](const net::HttpHead&) { return true; },
       .on_body =
           [&](std::string_view chunk) {
             crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(chunk.data()),
                                       chunk.size());
             written = platform::write_all(staged->file(), chunk);
             // Returning false aborts the transfer after the first failed write.
             return written.has_value();
           }});
  // The write error is checked first because it caused the aborted stream. With no body chunks at
  // all, written still holds a value and status decides.
  if (!written) return std::unexpected("cannot write the update: " + written.error());
  if (!status) return std::unexpected("cannot download the update: " + status.error());
  std::array<unsigned char, 64> digest;
  crypto_generichash_final(&hash, digest.data(), digest.size());
  // A package that fails verification returns before finish and replace_target, leaving the
  // executable unchanged.
  if (auto verified = verify_minisign_digest(*key, *signature, digest); !verified) {
    RW_LOG_WARN("update {} refused: {}", offer->version, verified.error());
    return verified;
  }
  if (auto finished = staged->finish(); !finished) {
    return std::unexpected("cannot prepare the update: " + finished.error());
  }
  if (auto replaced = staged->replace_target(); !replaced) {
    return std::unexpected("cannot replace " + settings_.executable + ": " + replaced.error());
  }
  RW_LOG_INFO("update {} installed", offer->version);
  return {};
}

// relaunch starts a detached copy with the stored arguments; it does not end the current process.
std::expected<void, std::string> Updater::relaunch() {
  if (auto started = platform::start_detached(settings_.executable, settings_.arguments);
      !started) {
    return std::unexpected("cannot start " + settings_.executable + ": " + started.error());
  }
  return {};
}

}  // namespace rw::updater
