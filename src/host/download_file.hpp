#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/download_progress.hpp"

namespace rw::host {

// Sends an event to every window; callable from any thread.
using EmitEvent = std::function<void(std::string_view event, const nlohmann::ordered_json&)>;

// How long a download waits for a connection, and for the next byte once connected.
struct DownloadLimits {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  std::chrono::milliseconds stall_timeout{std::chrono::seconds(60)};
};

// Streams `url` into `path`, emitting DOWNLOAD_PROGRESS and DOWNLOAD_FINISHED. Blocks the
// calling thread until the body has ended.
std::expected<void, std::string> download_file(const std::string& url, const std::string& path,
                                               const EmitEvent& emit,
                                               const DownloadLimits& limits = {});

}  // namespace rw::host
