#pragma once

#include <string>
#include <vector>

namespace rw::jobs {

// The list as one log text: ["a", "b"], each argument quoted with backslashes, quotes and
// control characters escaped.
std::string arg_list_debug(const std::vector<std::string>& args);

}  // namespace rw::jobs
