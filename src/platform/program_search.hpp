#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace rw::platform {

// Finds a program by its bare name: first in the folder of this executable, then in each
// absolute folder of PATH. The current folder is never searched, not even through an empty or
// relative PATH entry.
std::expected<std::string, std::string> find_program(std::string_view name);

}  // namespace rw::platform
