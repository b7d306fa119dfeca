#pragma once

#include <expected>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace rw::updater {

using Json = nlohmann::ordered_json;

// An update that the manifest offers for this platform.
struct UpdateOffer {
  std::string version;
  std::string date;
  std::string notes;
  std::string url;
  std::string signature;
};

struct UpdaterSettings {
  std::string manifest_url;
  std::string current_version;
  std::string public_key;              // base64 of the minisign public-key file
  std::string platform;                // key of the manifest's `platforms`
  std::string executable;              // the installed program, replaced by an update
  std::vector<std::string> arguments;  // of this start, for the relaunch
};

// Reads the update manifest, installs a signed package in place of the executable and starts
// the program anew. check and install block: call them off the main thread.
class Updater {
 public:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

  // The offer when the manifest names a newer version, nothing when up to date.
  std::expected<std::optional<UpdateOffer>, std::string> check();
  // Downloads the package of the last offer, verifies its signature and replaces the executable
  // atomically. A package that does not verify is removed and never run.
  std::expected<void, std::string> install();
  // Starts the executable again with this start's arguments.
  std::expected<void, std::string> relaunch();

 private:
  UpdaterSettings settings_;
  std::mutex mutex_;
  std::optional<UpdateOffer> offer_;
};

// The offer a manifest makes over `current_version` for `platform`.
std::expected<std::optional<UpdateOffer>, std::string> read_update_manifest(
    const Json& manifest, const std::string& current_version, const std::string& platform);

}  // namespace rw::updater
