// File services of the page: every path is allowed.

#include <filesystem>

#include "bridge/command_args.hpp"
#include "shell/services/service_list.hpp"

namespace rw::shell {

namespace fs = std::filesystem;

namespace {

using Result = std::expected<bridge::Json, std::string>;

// Reads the path arguments named by `keys`, resolved, and answers with `body` of them.
template <size_t N, typename Body>
void with_paths(const ServiceCall& call, const char* const (&keys)[N], Body body) {
  // All path arguments are read before one check, so a single rejection covers any missing or
  // non-text argument. The paths are then resolved in order. The first failure rejects with its
  // own message, and `body` never runs. The `Result` of `body` goes to `answer`, which resolves
  // with the value or rejects with the error text.
  bridge::CommandArgs args(call.message);
  std::array<std::string, N> paths;
  for (size_t i = 0; i < N; ++i) paths[i] = args.text(keys[i]);
  if (args.rejected(*call.answer)) return;
  for (std::string& path : paths) {
    auto resolved = resolve_page_path(call.app, path);
    if (!resolved) return call.answer->reject(resolved.error());
    path = std::move(*resolved);
  }
  call.answer->answer(body(paths));
}

// Example: "cannot remove", "/tmp/a" and ENOENT give "cannot remove /tmp/a: No such file or
// directory".
std::string failure(std::string_view what, const std::string& path, const std::error_code& error) {
  return std::string(what) + " " + path + ": " + error.message();
}

// The length of each key list sets N, the size of the path array in `with_paths`.
constexpr const char* kPath[] = {"path"};
constexpr const char* kFromTo[] = {"from", "to"};

}  // namespace

void fs_read_dir(const ServiceCall& call) {
  with_paths(call, kPath, [](const auto& paths) -> Result {
    std::error_code error;
    bridge::Json entries = bridge::Json::array();
    // A failure to open, advance or stat any entry abandons the whole listing and rejects; entries
    // already gathered are discarded. `symlink_status` describes a link itself, so a link to a
    // folder reports `isSymlink` true and `isDirectory` false.
    for (fs::directory_iterator it(paths[0], error), end; !error && it != end;
         it.increment(error)) {
      const fs::file_type type = it->symlink_status(error).type();
      if (error) break;
      entries.push_back({{"name", it->path().filename().string()},
                         {"isDirectory", type == fs::file_type::directory},
                         {"isFile", type == fs::file_type::regular},
                         {"isSymlink", type == fs::file_type::symlink}});
    }
    if (error) return std::unexpected(failure("cannot read the folder", paths[0], error));
    return entries;
  });
}

void fs_copy_file(const ServiceCall& call) {
  with_paths(call, kFromTo, [](const auto& paths) -> Result {
    std::error_code error;
    // `overwrite_existing` replaces an existing file at `to` instead of failing.
    fs::copy_file(paths[0], paths[1], fs::copy_options::overwrite_existing, error);
    if (error) return std::unexpected(failure("cannot copy " + paths[0] + " to", paths[1], error));
    return nullptr;
  });
}

void fs_remove(const ServiceCall& call) {
  with_paths(call, kPath, [](const auto& paths) -> Result {
    std::error_code error;
    // `remove` returns false with no error when nothing was there. That case is turned into
    // ENOENT, so removing a missing path is rejected rather than reported as done. A folder that
    // is not empty yields an error from `remove`.
    if (!fs::remove(paths[0], error) && !error) {
      error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error) return std::unexpected(failure("cannot remove", paths[0], error));
    return nullptr;
  });
}

void fs_exists(const ServiceCall& call) {
  with_paths(call, kPath, [](const auto& paths) -> Result {
    std::error_code error;
    // On an error while checking, `exists` returns false; the error itself is not passed to the
    // page.
    return fs::exists(paths[0], error);
  });
}

}  // namespace rw::shell
