#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace rw::host {

struct DownloadProgress {
  std::uint64_t filesize = 0;
  std::uint64_t transfered = 0;
  double transfer_rate = 0;
  double percentage = 0;
};

nlohmann::ordered_json download_progress_to_json(const DownloadProgress& progress);

// Sends an event to every window; callable from any thread.
using EmitEvent = std::function<void(std::string_view event, const nlohmann::ordered_json&)>;

// Streams `url` into `path`, emitting DOWNLOAD_PROGRESS and DOWNLOAD_FINISHED. Blocks the
// calling thread until the body has ended.
std::expected<void, std::string> download_file(const std::string& url, const std::string& path,
                                               const EmitEvent& emit);

}  // namespace rw::host
