#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw::host {

// The folder parts of an archive entry's name below the destination, with "/" and "\" both
// separators and "." and ".." resolved; nothing when the name is absolute, carries a drive or
// climbs above the destination.
std::optional<std::vector<std::string>> entry_path_parts(std::string_view name);

}  // namespace rw::host
