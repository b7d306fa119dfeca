#pragma once

#include <string>
#include <string_view>

namespace rw::bridge {

// The answer to a command or page service that threw: "command <name> failed: <what>". Call it
// inside a catch handler only.
std::string failure_text(std::string_view command);

}  // namespace rw::bridge
