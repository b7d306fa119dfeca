/*
 * Serves the page's file and path calls. The fs_ services go through with_paths, which first reads
 * every named argument and rejects once if any is bad. It then resolves each path against the work
 * folder and answers with the body's JSON result or its error. The path_ services only read
 * arguments and reshape text, apart from path_app_data_dir, which answers with the work folder
 * itself.
 */
#include "bridge/page_file_services.hpp"

#include <array>
#include <filesystem>

#include "bridge/command_args.hpp"
#include "platform/app_paths.hpp"
#include "platform/file_system.hpp"

namespace rw::bridge {

namespace fs = std::filesystem;

namespace {

using Result = std::expected<Json, std::string>;

// Reads the path arguments named by `keys`, resolved, and answers with `body` of them.
template <size_t N, typename Body>
void with_paths(const PageCall& call, const char* const (&keys)[N], Body body) {
  // All keys are read before rejected() is checked, so one check covers every argument.
  CommandArgs args(call.message);
  std::array<std::string, N> paths;
  for (size_t i = 0; i < N; ++i) paths[i] = args.text(keys[i]);
  if (args.rejected(*call.answer)) return;
  for (std::string& path : paths) {
    // Resolution stops at the first failure and rejects with its error; later paths are left
    // unresolved.
    auto resolved = resolve_page_path(call.app, path);
    if (!resolved) return call.answer->reject(resolved.error());
    path = std::move(*resolved);
  }
  call.answer->answer(body(paths));
}

// Example: failure("cannot remove", "/a/b", error) gives "cannot remove /a/b: " followed by the
// system's message for the error.
std::string failure(std::string_view what, const std::string& path, const std::error_code& error) {
  return std::string(what) + " " + path + ": " + error.message();
}

constexpr const char* kPath[] = {"path"};
constexpr const char* kFromTo[] = {"from", "to"};

}  // namespace

// Only a leading '/' counts as absolute. Example: "clips/a.mp4" with work folder "/data" gives
// "/data/clips/a.mp4". An empty path gives "/data/".
std::expected<std::string, std::string> resolve_page_path(const Application& app,
                                                          const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  auto base = app.work_dir();
  if (!base) return base;
  return *base + "/" + path;
}

void fs_read_dir(const PageCall& call) {
  with_paths(call, kPath, [](const auto& paths) -> Result {
    using Kind = platform::FolderEntry::Kind;
    const auto failed = [&](const std::string& reason) {
      return std::unexpected("cannot read the folder " + paths[0] + ": " + reason);
    };
    auto folder = platform::FolderReader::open(paths[0]);
    if (!folder) return failed(folder.error());
    Json entries = Json::array();
    // next() yields an error, an empty optional at the end, or an entry. On an error, the entries
    // gathered so far are dropped and only the failure is answered.
    while (true) {
      auto entry = folder->next();
      if (!entry) return failed(entry.error());
      if (!*entry) return entries;
      // Kind holds a single value, so at most one of the three flags is true.
      entries.push_back({{"name", (*entry)->name},
                         {"isDirectory", (*entry)->kind == Kind::kDirectory},
                         {"isFile", (*entry)->kind == Kind::kRegular},
                         {"isSymlink", (*entry)->kind == Kind::kSymlink}});
    }
  });
}

void fs_copy_file(const PageCall& call) {
  with_paths(call, kFromTo, [](const auto& paths) -> Result {
    std::error_code error;
    // An existing target is overwritten. The error_code overload reports failure instead of
    // throwing.
    fs::copy_file(paths[0], paths[1], fs::copy_options::overwrite_existing, error);
    if (error) return std::unexpected(failure("cannot copy " + paths[0] + " to", paths[1], error));
    return nullptr;
  });
}

void fs_remove(const PageCall& call) {
  with_paths(call, kPath, [](const auto& paths) -> Result {
    std::error_code error;
    // remove returns false with no error when nothing was there. That case becomes a no-such-file
    // error, so a missing path is rejected rather than answered with null.
    if (!fs::remove(paths[0], error) && !error) {
      error = std::make_error_code(std::errc::no_such_file_or_directory);
    }
    if (error) return std::unexpected(failure("cannot remove", paths[0], error));
    return nullptr;
  });
}

void fs_exists(const PageCall& call) {
  with_paths(call, kPath,
             [](const auto& paths) -> Result { return platform::path_exists(paths[0]); });
}

void path_app_data_dir(const PageCall& call) {
  // The folder is answered with a trailing "/": a work folder of "/data" gives "/data/".
  auto dir = call.app.work_dir();
  if (!dir) return call.answer->reject(dir.error());
  call.answer->resolve(*dir + "/");
}

// An absolute part starts the path anew; empty parts are passed over.
void path_join(const PageCall& call) {
  CommandArgs args(call.message);
  const std::vector<std::string> parts = args.text_list("parts");
  if (args.rejected(*call.answer)) return;
  std::string joined;
  // Example: ["a", "", "/b", "c"] gives "a", skips "", restarts at "/b", then joins
  // platform::path_join("/b", "c"). An empty list answers "".
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    joined = part.front() == '/' || joined.empty() ? part : platform::path_join(joined, part);
  }
  call.answer->resolve(joined);
}

// The last component, trailing separators ignored.
void path_basename(const PageCall& call) {
  CommandArgs args(call.message);
  const std::string path = args.text("path");
  if (args.rejected(*call.answer)) return;
  std::string_view text = path;
  while (text.size() > 1 && text.back() == '/') text.remove_suffix(1);
  const size_t slash = text.find_last_of('/');
  // The size check keeps a lone "/" whole. A text with no slash, such as "abc", is answered as it
  // stands.
  if (slash != std::string_view::npos && text.size() > 1) text.remove_prefix(slash + 1);
  call.answer->resolve(std::string(text));
}

}  // namespace rw::bridge
