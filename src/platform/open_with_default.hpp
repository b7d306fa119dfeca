#pragma once

#include <expected>
#include <string>

namespace rw::platform {

// Hands `path` over to the desktop's default handler for its type (a folder opens in the file
// manager). Returns once the launch is handed over; never waits for the opened program.
std::expected<void, std::string> open_with_default(const std::string& path);

}  // namespace rw::platform
