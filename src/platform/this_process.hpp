#pragma once

// What the host knows of its own process (where it runs from, how it was started), and starting
// another program that outlives it.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace rw::platform {

// The running executable's path, links resolved; empty when the system does not tell.
std::string executable_path();

// The first element of this process's command line, as it was started.
std::string command_line_program();

// Starts `program` with `args` and this process's environment, and does not wait for it.
std::expected<void, std::string> start_detached(const std::string& program,
                                                const std::vector<std::string>& args);

}  // namespace rw::platform
