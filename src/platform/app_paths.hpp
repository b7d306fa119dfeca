#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace rw::platform {

// The per-user application-data folder: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share (the rule GLib's g_get_user_data_dir follows).
std::expected<std::string, std::string> app_data_dir();

// The work directory: the application-data folder joined with the application's identifier.
std::expected<std::string, std::string> work_dir(std::string_view identifier);

// Joins with one "/" between the parts, unless `base` already ends with one.
std::string path_join(std::string_view base, std::string_view name);

}  // namespace rw::platform
