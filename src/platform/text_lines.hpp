#pragma once

#include <string_view>
#include <vector>

namespace rw::platform {

// The non-empty lines of a text, each without its "\n" or "\r\n", as programs and files write
// them on any system.
std::vector<std::string_view> text_lines(std::string_view text);

}  // namespace rw::platform
