#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/file.hpp"

namespace rw::assets {

// An open regular file that lies under the allowed folder once every link is resolved.
class AssetFile {
 public:
  enum class Refusal { kNotFound, kOutsideAllowedFolder };

  // Opens `path` first and checks the path of what was opened, so that a link swapped in between
  // cannot lead outside `allowed_root`.
  static std::expected<AssetFile, Refusal> open(const std::string& path,
                                                std::string_view allowed_root);

  const platform::File& file() const { return file_; }
  uint64_t size() const { return size_; }
  // The resolved path of the opened file.
  const std::string& canonical_path() const { return canonical_path_; }

 private:
  AssetFile(platform::File file, uint64_t size, std::string canonical_path)
      : file_(std::move(file)), size_(size), canonical_path_(std::move(canonical_path)) {}
  platform::File file_;
  uint64_t size_;
  std::string canonical_path_;
};

}  // namespace rw::assets
