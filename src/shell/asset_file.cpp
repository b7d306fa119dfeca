/*
 * Opens a file for reading and accepts it only if the path the kernel reports for the open
 * descriptor lies under an allowed folder, so symlinks and ".." in the requested path are judged
 * by where they actually lead. AssetFile owns the descriptor: it closes it on destruction, and a
 * moved-from object gives it up.
 */
#include "shell/asset_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace rw::shell {

// Trailing slashes are trimmed from the root, except for "/" itself. With root "/work/", "/work/a"
// is inside, but "/workshop/a" is not, because the character after "/work" must be '/'.
bool is_inside_folder(std::string_view path, std::string_view root) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  if (!path.starts_with(root)) return false;
  if (path.size() == root.size()) return true;
  return root == "/" || path[root.size()] == '/';
}

std::expected<AssetFile, AssetFile::Refusal> AssetFile::open(const std::string& path,
                                                             std::string_view allowed_root) {
  if (path.empty() || path.front() != '/') return std::unexpected(Refusal::kNotFound);
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. Anything that is not a regular
  // file is refused after fstat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::unexpected(Refusal::kNotFound);
  // The object takes the descriptor from here on, so every early return below closes it.
  AssetFile file(fd, 0, {});

  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::unexpected(Refusal::kNotFound);
  file.size_ = static_cast<uint64_t>(info.st_size);

  std::error_code error;
  // The /proc link names the file that was actually opened, so a path changed after open cannot
  // alter what is checked.
  file.canonical_path_ =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
  const auto root = std::filesystem::canonical(std::string(allowed_root), error);
  if (error || !is_inside_folder(file.canonical_path_, root.string())) {
    return std::unexpected(Refusal::kOutsideAllowedFolder);
  }
  return file;
}

AssetFile::AssetFile(AssetFile&& other) noexcept
    : fd_(other.fd_), size_(other.size_), canonical_path_(std::move(other.canonical_path_)) {
  other.fd_ = -1;
}

AssetFile::~AssetFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace rw::shell
