#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "platform/file.hpp"

namespace rw::host::zip {

// A file read through one 8,192-byte buffer, with seeking.
class BufferedFile {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  static std::expected<BufferedFile, std::string> open(const std::string& path);
  BufferedFile(BufferedFile&& other) noexcept = default;
  BufferedFile& operator=(BufferedFile&&) = delete;

  std::uint64_t size() const { return size_; }
  std::uint64_t position() const { return buffer_offset_ + buffer_pos_; }
  void seek(std::uint64_t offset);

  // Up to `max` bytes from the buffer, refilled when empty; an empty span at the end of the file.
  // The bytes stay valid until the next call.
  std::expected<std::span<const std::uint8_t>, std::string> read_some(std::size_t max);
  // Up to `out.size()` bytes into `out`: from the buffer while it holds any, else straight from
  // the file when `out` is at least as large as the buffer. 0 at the end of the file.
  std::expected<std::size_t, std::string> read_into(std::span<std::uint8_t> out);
  // Exactly `out.size()` bytes, or an error naming `what` when the file ends first.
  std::expected<void, std::string> read_exact(std::span<std::uint8_t> out, std::string_view what);

 private:
  BufferedFile(platform::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}

  platform::File file_;
  std::uint64_t size_;
  std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
  std::size_t buffer_pos_ = 0;
  std::size_t buffer_len_ = 0;
  std::array<std::uint8_t, kBufferSize> buffer_{};
};

}  // namespace rw::host::zip
