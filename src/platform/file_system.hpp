#pragma once

// Paths of the file system, behind the system's calls. Errors are the system's texts.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.hpp"

namespace rw::platform {

// The path with every link resolved.
std::expected<std::string, std::string> real_path(const std::string& path);

// True when `path` is `root` or lies below it (both already resolved).
bool is_inside_folder(std::string_view path, std::string_view root);

// True when `path`, links followed, can be looked at; every failure is false.
bool path_exists(const std::string& path);

std::expected<void, std::string> set_permissions(const std::string& path, unsigned mode);

// Removes one file or link (never a folder).
std::expected<void, std::string> remove_file(const std::string& path);

struct FolderEntry {
  enum class Kind { kDirectory, kRegular, kSymlink, kOther };
  std::string name;          // as the file system holds it
  Kind kind = Kind::kOther;  // of the entry itself, a link not followed
};

// The entries of one folder in listing order, without "." and "..".
class FolderReader {
 public:
  static std::expected<FolderReader, std::string> open(const std::string& path);
  FolderReader(FolderReader&& other) noexcept;
  FolderReader& operator=(FolderReader&&) = delete;
  ~FolderReader();

  // The next entry, nothing at the end.
  std::expected<std::optional<FolderEntry>, std::string> next();

 private:
  FolderReader(void* dir, std::string path) : dir_(dir), path_(std::move(path)) {}
  void* dir_;
  std::string path_;
};

}  // namespace rw::platform
