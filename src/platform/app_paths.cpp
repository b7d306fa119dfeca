/*
 * Derives per-user folders from the environment. app_data_dir prefers XDG_DATA_HOME and falls back
 * to HOME, and work_dir and path_join build paths below that folder.
 */
#include "platform/app_paths.hpp"

#include <cstdlib>

namespace rw::platform {

namespace {

std::string_view env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::expected<std::string, std::string> app_data_dir() {
  std::string_view xdg = env_or_empty("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, just like an empty or unset one, so "data" falls through
  // to $HOME/.local/share.
  if (!xdg.empty() && xdg.front() == '/') return std::string(xdg);
  std::string_view home = env_or_empty("HOME");
  if (home.empty()) {
    return std::unexpected(
        std::string("no application-data folder: neither XDG_DATA_HOME nor HOME is set"));
  }
  return path_join(path_join(home, ".local"), "share");
}

std::expected<std::string, std::string> work_dir(std::string_view identifier) {
  auto base = app_data_dir();
  if (!base) return base;
  return path_join(*base, identifier);
}

std::string path_join(std::string_view base, std::string_view name) {
  std::string joined(base);
  // An empty base yields the name alone, with no leading "/".
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

}  // namespace rw::platform
