/*
 * Captures a path's current size and modification time, or nothing when the path cannot be
 * examined.
 */
#include "jobs/per_file_cache.hpp"

#include "platform/file.hpp"

namespace rw::jobs {

std::optional<FileAsItStands> file_as_it_stands(const std::string& path) {
  const auto info = platform::path_info(path, true);
  if (!info) return std::nullopt;
  return FileAsItStands{path, info->size, info->modified_ns};
}

}  // namespace rw::jobs
