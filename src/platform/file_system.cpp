/*
 * Wraps path-level system calls (resolving, checking, chmod, unlink and folder listing) and turns
 * each failure's errno into the system's message through error_text. FolderReader owns an open
 * directory stream until it is destroyed. Its next is called repeatedly until it yields nothing or
 * an error. It keeps the folder's path so that entries without a type in the listing can be looked
 * up by path.
 */
#include "platform/file_system.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/app_paths.hpp"

namespace rw::platform {

namespace {

std::string error_text(int error) {
  return std::system_category().message(error);
}

}  // namespace

std::expected<std::string, std::string> real_path(const std::string& path) {
  // realpath allocates the result when given no buffer; the unique_ptr frees it with free on every
  // return.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::unexpected(error_text(errno));
  return std::string(resolved.get());
}

// Trailing slashes of the root are dropped, but a lone "/" is kept. For root "/home/a/" and path
// "/home/ab" the prefix matches, but the next character is 'b', not '/', so the result is false;
// "/home/a/x" gives true.
bool is_inside_folder(std::string_view path, std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  if (!path.starts_with(root)) return false;
  if (path.size() == root.size()) return true;
  return root == "/" || path[root.size()] == '/';
}

bool path_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::expected<void, std::string> set_permissions(const std::string& path, unsigned mode) {
  if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    return std::unexpected(error_text(errno));
  }
  return {};
}

std::expected<void, std::string> remove_file(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return std::unexpected(error_text(errno));
  return {};
}

std::expected<FolderReader, std::string> FolderReader::open(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::unexpected(error_text(errno));
  return FolderReader(dir, path);
}

FolderReader::FolderReader(FolderReader&& other) noexcept
    : dir_(std::exchange(other.dir_, nullptr)), path_(std::move(other.path_)) {}

FolderReader::~FolderReader() {
  if (dir_ != nullptr) ::closedir(static_cast<DIR*>(dir_));
}

std::expected<std::optional<FolderEntry>, std::string> FolderReader::next() {
  while (true) {
    // readdir returns null both at the end and on error; only errno, cleared first, tells them
    // apart.
    errno = 0;
    const dirent* entry = ::readdir(static_cast<DIR*>(dir_));
    if (entry == nullptr) {
      if (errno != 0) return std::unexpected(error_text(errno));
      return std::nullopt;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    using Kind = FolderEntry::Kind;
    Kind kind = entry->d_type == DT_DIR   ? Kind::kDirectory
                : entry->d_type == DT_REG ? Kind::kRegular
                : entry->d_type == DT_LNK ? Kind::kSymlink
                                          : Kind::kOther;
    // Without a type in the listing (some file systems give none), look at the entry itself.
    if (entry->d_type == DT_UNKNOWN) {
      // Looked up without following links, so a link is reported as one; if the lookup fails the
      // kind stays kOther.
      if (const auto info = path_info(path_join(path_, name), false)) {
        kind = info->is_directory ? Kind::kDirectory
               : info->is_regular ? Kind::kRegular
               : info->is_symlink ? Kind::kSymlink
                                  : Kind::kOther;
      }
    }
    return FolderEntry{std::string(name), kind};
  }
}

}  // namespace rw::platform
