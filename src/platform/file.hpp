#pragma once

// Open files of the core, behind the system's file calls. Errors are the system's texts.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace rw::platform {

// An open file descriptor, closed when the File goes.
class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Closes now, telling whether the system took every byte.
  std::expected<void, std::string> close();

 private:
  int fd_ = -1;
};

struct FileInfo {
  std::uint64_t size = 0;
  bool is_regular = false;
  bool is_directory = false;
  bool is_symlink = false;
  unsigned mode = 0;             // permission bits
  std::int64_t modified_ns = 0;  // last change of the contents, nanoseconds since 1970
};

// Opens for reading, following links. `non_blocking` keeps a FIFO from holding up the open.
std::expected<File, std::string> open_for_reading(const std::string& path,
                                                  bool non_blocking = false);
// Creates or truncates for writing (mode 0644), following a link at `path`.
std::expected<File, std::string> create_file(const std::string& path);
// Creates or truncates for writing (mode 0644); a link at `path` is replaced, never written
// through.
std::expected<File, std::string> create_file_replacing_link(const std::string& path);
// Creates a file that did not exist (mode 0644); fails where anything, a link too, stands at
// `path`.
std::expected<File, std::string> create_new_file(const std::string& path);

std::expected<FileInfo, std::string> file_info(const File& file);
// What is at `path`: the link itself when `follow_links` is false.
std::expected<FileInfo, std::string> path_info(const std::string& path, bool follow_links);
// The path of what was opened, every link resolved.
std::optional<std::string> opened_path(const File& file);

// Writes every byte, however many calls it takes.
std::expected<void, std::string> write_all(const File& file, std::span<const std::byte> bytes);
inline std::expected<void, std::string> write_all(const File& file, std::string_view text) {
  return write_all(file, std::as_bytes(std::span(text)));
}
// Up to out.size() bytes from `offset`; 0 at the end of the file.
std::expected<std::size_t, std::string> read_at(const File& file, std::uint64_t offset,
                                                std::span<std::uint8_t> out);

// A new file beside `target` that takes its place in one rename, or is removed when dropped.
class ReplacementFile {
 public:
  static std::expected<ReplacementFile, std::string> create(const std::string& target);
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) = delete;
  ~ReplacementFile();

  const File& file() const { return file_; }
  // Gives the file the target's permissions (and the owner's execute bit) and flushes it.
  std::expected<void, std::string> finish();
  // Renames the file over the target.
  std::expected<void, std::string> replace_target();

 private:
  ReplacementFile(File file, std::string path, std::string target)
      : file_(std::move(file)), path_(std::move(path)), target_(std::move(target)) {}

  File file_;
  std::string path_;
  std::string target_;
  bool installed_ = false;
};

}  // namespace rw::platform
