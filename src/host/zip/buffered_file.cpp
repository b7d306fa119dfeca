/*
 * Reads a file at any position through one fixed buffer. buffer_offset_ is the file offset of the
 * buffer's first byte, buffer_len_ the number of bytes it holds and buffer_pos_ the next byte to
 * hand out; position() is offset plus pos. seek keeps the buffer when the target lies within it.
 * read_some refills the buffer at the current position when it is used up. read_into skips the
 * buffer for reads at least as large as it.
 */
#include "host/zip/buffered_file.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rw::host::zip {

std::expected<BufferedFile, std::string> BufferedFile::open(const std::string& path) {
  auto file = platform::open_for_reading(path);
  if (!file) return std::unexpected(file.error());
  const auto info = platform::file_info(*file);
  if (!info) return std::unexpected(info.error());
  // Opening a folder can succeed, so it is refused here with the system's text for EISDIR.
  if (info->is_directory) return std::unexpected(std::system_category().message(EISDIR));
  return BufferedFile(std::move(*file), info->size);
}

void BufferedFile::seek(std::uint64_t offset) {
  // The upper bound is inclusive. With a buffer at 8,192 holding 8,192 bytes, a seek to 8,292 sets
  // pos to 100, and a seek to 16,384 keeps the buffer as used up. Any other offset empties the
  // buffer there, and the next read fills it from that offset.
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
    // Adding buffer_len_ makes the new fill start where the old bytes ended, which is position().
    buffer_offset_ += buffer_len_;
    buffer_pos_ = 0;
    buffer_len_ = 0;
    // At the end of the file read_at gives 0, so the buffer stays empty and the caller gets an
    // empty span.
    auto got = platform::read_at(file_, buffer_offset_, buffer_);
    if (!got) return std::unexpected(got.error());
    buffer_len_ = *got;
  }
  const std::size_t count = std::min(max, buffer_len_ - buffer_pos_);
  const std::span<const std::uint8_t> bytes(buffer_.data() + buffer_pos_, count);
  buffer_pos_ += count;
  return bytes;
}

std::expected<std::size_t, std::string> BufferedFile::read_into(std::span<std::uint8_t> out) {
  // Goes straight to the file only when no buffered bytes are pending, so none are skipped.
  // Afterwards the empty buffer sits just past the bytes read.
  if (buffer_pos_ == buffer_len_ && out.size() >= buffer_.size()) {
    const std::uint64_t offset = position();
    auto got = platform::read_at(file_, offset, out);
    if (!got) return std::unexpected(got.error());
    buffer_offset_ = offset + *got;
    buffer_pos_ = 0;
    buffer_len_ = 0;
    return *got;
  }
  // Otherwise only bytes already buffered, or one refill, are copied, which may be fewer than out
  // holds.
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
    // An empty span means the file ended before out was filled.
    if (bytes->empty()) return std::unexpected("unexpected end of archive in " + std::string(what));
    std::memcpy(out.data() + done, bytes->data(), bytes->size());
    done += bytes->size();
  }
  return {};
}

}  // namespace rw::host::zip
