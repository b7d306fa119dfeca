#pragma once

// The page's file and path services ("shell:fs_...", "shell:path_..."). They need no toolkit,
// only the bridge's view of the application, so they live in the core; the shell lists them in
// its table of page services. Every path is allowed.

#include <expected>
#include <string>

#include "bridge/application.hpp"
#include "bridge/command_registry.hpp"

namespace rw::bridge {

using PageCall = Call<Application>;

// A path as the page gives it: absolute, or relative to the application-data folder.
std::expected<std::string, std::string> resolve_page_path(const Application& app,
                                                          const std::string& path);

void fs_read_dir(const PageCall& call);
void fs_copy_file(const PageCall& call);
void fs_remove(const PageCall& call);
void fs_exists(const PageCall& call);

void path_app_data_dir(const PageCall& call);
void path_join(const PageCall& call);
void path_basename(const PageCall& call);

}  // namespace rw::bridge
