#include "host/zip/buffered_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rw::host::zip {

namespace {

std::string system_error_text(int error) {
  return std::system_category().message(error);
}

}  // namespace

std::expected<BufferedFile, std::string> BufferedFile::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(system_error_text(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return std::unexpected(system_error_text(error));
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return std::unexpected(system_error_text(EISDIR));
  }
  return BufferedFile(fd, static_cast<std::uint64_t>(info.st_size));
}

BufferedFile::BufferedFile(BufferedFile&& other) noexcept
    : fd_(other.fd_),
      size_(other.size_),
      buffer_offset_(other.buffer_offset_),
      buffer_pos_(other.buffer_pos_),
      buffer_len_(other.buffer_len_),
      buffer_(other.buffer_) {
  other.fd_ = -1;
}

BufferedFile::~BufferedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void BufferedFile::seek(std::uint64_t offset) {
  if (offset >= buffer_offset_ && offset <= buffer_offset_ + buffer_len_) {
    buffer_pos_ = static_cast<std::size_t>(offset - buffer_offset_);
    return;
  }
  buffer_offset_ = offset;
  buffer_pos_ = 0;
  buffer_len_ = 0;
}

std::expected<std::span<const std::uint8_t>, std::string> BufferedFile::read_some(std::size_t max) {
  if (buffer_pos_ == buffer_len_) {
    buffer_offset_ += buffer_len_;
    buffer_pos_ = 0;
    buffer_len_ = 0;
    ssize_t got;
    do {
      got = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(buffer_offset_));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return std::unexpected(system_error_text(errno));
    buffer_len_ = static_cast<std::size_t>(got);
  }
  const std::size_t count = std::min(max, buffer_len_ - buffer_pos_);
  const std::span<const std::uint8_t> bytes(buffer_.data() + buffer_pos_, count);
  buffer_pos_ += count;
  return bytes;
}

std::expected<std::size_t, std::string> BufferedFile::read_into(std::span<std::uint8_t> out) {
  if (buffer_pos_ == buffer_len_ && out.size() >= buffer_.size()) {
    const std::uint64_t offset = position();
    ssize_t got;
    do {
      got = ::pread(fd_, out.data(), out.size(), static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return std::unexpected(system_error_text(errno));
    buffer_offset_ = offset + static_cast<std::uint64_t>(got);
    buffer_pos_ = 0;
    buffer_len_ = 0;
    return static_cast<std::size_t>(got);
  }
  auto bytes = read_some(out.size());
  if (!bytes) return std::unexpected(bytes.error());
  std::memcpy(out.data(), bytes->data(), bytes->size());
  return bytes->size();
}

std::expected<void, std::string> BufferedFile::read_exact(std::span<std::uint8_t> out,
                                                          std::string_view what) {
  std::size_t done = 0;
  while (done < out.size()) {
    auto bytes = read_some(out.size() - done);
    if (!bytes) return std::unexpected(bytes.error());
    if (bytes->empty()) return std::unexpected("unexpected end of archive in " + std::string(what));
    std::memcpy(out.data() + done, bytes->data(), bytes->size());
    done += bytes->size();
  }
  return {};
}

}  // namespace rw::host::zip
