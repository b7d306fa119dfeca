/*
 * Keeps a mutex-guarded list of overrides that child_environment lays over this process's environ.
 * Entries whose names are overridden are skipped, then each override that has a value is appended.
 */
#include "platform/child_environment.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

extern char** environ;

namespace rw::platform {

namespace {

std::mutex g_mutex;
// A variable without a value is left out.
std::vector<std::pair<std::string, std::optional<std::string>>> g_variables;

std::string_view name_of(std::string_view entry) {
  return entry.substr(0, entry.find('='));
}

void put_child_variable(const std::string& name, std::optional<std::string> value) {
  std::lock_guard lock(g_mutex);
  // Removing any earlier entry first keeps at most one entry per name, so the last set or drop
  // wins.
  std::erase_if(g_variables, [&](const auto& variable) { return variable.first == name; });
  g_variables.emplace_back(name, std::move(value));
}

}  // namespace

void set_child_variable(const std::string& name, const std::string& value) {
  put_child_variable(name, value);
}

void drop_child_variable(const std::string& name) {
  put_child_variable(name, std::nullopt);
}

std::vector<std::string> child_environment() {
  std::lock_guard lock(g_mutex);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // An entry without '=' counts as all name.
    const std::string_view name = name_of(*entry);
    const bool replaced = std::ranges::any_of(
        g_variables, [&](const auto& variable) { return variable.first == name; });
    if (!replaced) environment.emplace_back(*entry);
  }
  for (const auto& [name, value] : g_variables) {
    if (value) environment.push_back(name + "=" + *value);
  }
  return environment;
}

}  // namespace rw::platform
