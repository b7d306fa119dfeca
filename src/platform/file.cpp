/*
 * Wraps POSIX file calls around File, which owns one descriptor and closes it once. Errors come
 * back as the system's message text. ReplacementFile writes a temporary file beside its target.
 * Its calls go in this order: create, write through its File, finish to set the mode and sync,
 * then replace_target to rename over the target. Until that rename succeeds, the destructor
 * deletes the temporary file.
 */
#include "platform/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace rw::platform {

namespace {

std::string error_text(int error) {
  return std::system_category().message(error);
}

FileInfo info_of(const struct stat& info) {
  // The 07777 mask keeps the permission bits plus the setuid, setgid and sticky bits. The
  // modification time is seconds * 10^9 + nanoseconds.
  return FileInfo{.size = static_cast<std::uint64_t>(info.st_size),
                  .is_regular = S_ISREG(info.st_mode),
                  .is_directory = S_ISDIR(info.st_mode),
                  .is_symlink = S_ISLNK(info.st_mode),
                  .mode = static_cast<unsigned>(info.st_mode & 07777),
                  .modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                                 info.st_mtim.tv_nsec};
}

std::expected<File, std::string> open_file(const std::string& path, int flags) {
  // O_CLOEXEC is always added, so the descriptor is not inherited by children. The 0644 mode
  // applies only when O_CREAT creates the file.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(error_text(errno));
  return File(fd);
}

}  // namespace

// Closes the descriptor it owns before taking the other's. Self-move changes nothing.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<void, std::string> File::close() {
  // Closing a closed File succeeds. fd_ becomes -1 before ::close, so even a failed close is never
  // repeated.
  if (fd_ < 0) return {};
  const int result = ::close(std::exchange(fd_, -1));
  if (result != 0) return std::unexpected(error_text(errno));
  return {};
}

std::expected<File, std::string> open_for_reading(const std::string& path, bool non_blocking) {
  return open_file(path, O_RDONLY | (non_blocking ? O_NONBLOCK : 0));
}

std::expected<File, std::string> create_file(const std::string& path) {
  return open_file(path, O_WRONLY | O_CREAT | O_TRUNC);
}

std::expected<File, std::string> create_file_replacing_link(const std::string& path) {
  struct stat info {};
  // An existing symlink at the path is removed rather than written through. O_NOFOLLOW then makes
  // the open fail if a link is there again.
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode) && ::unlink(path.c_str()) != 0) {
    return std::unexpected(error_text(errno));
  }
  return open_file(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
}

std::expected<File, std::string> create_new_file(const std::string& path) {
  // O_EXCL fails if anything already exists at the path, a dangling link included.
  return open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

std::expected<FileInfo, std::string> file_info(const File& file) {
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return std::unexpected(error_text(errno));
  return info_of(info);
}

std::expected<FileInfo, std::string> path_info(const std::string& path, bool follow_links) {
  struct stat info {};
  const int result = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) return std::unexpected(error_text(errno));
  return info_of(info);
}

std::optional<std::string> opened_path(const File& file) {
  std::error_code error;
  // Reads the /proc/self/fd link for the descriptor. Any failure gives nullopt.
  auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file.fd()), error);
  if (error) return std::nullopt;
  return path.string();
}

std::expected<void, std::string> write_all(const File& file, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    // A short write is followed by another for the remaining bytes, and EINTR is retried.
    const ssize_t wrote = ::write(file.fd(), bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(error_text(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(wrote));
  }
  return {};
}

std::expected<std::size_t, std::string> read_at(const File& file, std::uint64_t offset,
                                                std::span<std::uint8_t> out) {
  ssize_t got;
  do {
    // pread leaves the file offset unchanged. It returns fewer bytes than asked near the end of
    // the file, and 0 at or past it.
    got = ::pread(file.fd(), out.data(), out.size(), static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return std::unexpected(error_text(errno));
  return static_cast<std::size_t>(got);
}

std::expected<ReplacementFile, std::string> ReplacementFile::create(const std::string& target) {
  // mkostemp replaces the XXXXXX with unique characters. The file sits in the target's folder, so
  // the later rename stays within one filesystem.
  std::string path = target + ".update-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return std::unexpected(error_text(errno));
  return ReplacementFile(File(fd), std::move(path), target);
}

// The moved-from object is marked installed, so its destructor deletes nothing.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : file_(std::move(other.file_)),
      path_(std::move(other.path_)),
      target_(std::move(other.target_)),
      installed_(std::exchange(other.installed_, true)) {}

ReplacementFile::~ReplacementFile() {
  // Deletes the temporary file unless replace_target has succeeded.
  if (!installed_) {
    (void)file_.close();
    ::unlink(path_.c_str());
  }
}

std::expected<void, std::string> ReplacementFile::finish() {
  struct stat current {};
  // Keeps the target's permission bits, or uses 0755 when stat fails, and always adds owner
  // execute, so a 0644 target gives 0744. fsync puts the data on disk before the rename.
  const mode_t mode = ::stat(target_.c_str(), &current) == 0 ? (current.st_mode & 07777) : 0755;
  if (::fchmod(file_.fd(), mode | S_IXUSR) != 0 || ::fsync(file_.fd()) != 0) {
    return std::unexpected(error_text(errno));
  }
  return {};
}

std::expected<void, std::string> ReplacementFile::replace_target() {
  // rename replaces the target in one step, and installed_ is set only when it succeeds.
  if (::rename(path_.c_str(), target_.c_str()) != 0) return std::unexpected(error_text(errno));
  installed_ = true;
  return {};
}

}  // namespace rw::platform
