/*
 * Opens an asset in three checks: the path must be absolute, it must open for reading as a regular
 * file, and the path the open file resolves to must lie inside the resolved allowed root.
 */
#include "assets/asset_file.hpp"

#include "platform/file_system.hpp"

namespace rw::assets {

std::expected<AssetFile, AssetFile::Refusal> AssetFile::open(const std::string& path,
                                                             std::string_view allowed_root) {
  if (path.empty() || path.front() != '/') return std::unexpected(Refusal::kNotFound);
  auto file = platform::open_for_reading(path, true);
  if (!file) return std::unexpected(Refusal::kNotFound);
  const auto info = platform::file_info(*file);
  if (!info || !info->is_regular) return std::unexpected(Refusal::kNotFound);

  std::string opened = platform::opened_path(*file).value_or(std::string());
  // The root is resolved as well, so that a root reached through a link still matches the resolved
  // opened path; a root that cannot be resolved refuses every file.
  const auto root = platform::real_path(std::string(allowed_root));
  if (!root || !platform::is_inside_folder(opened, *root)) {
    return std::unexpected(Refusal::kOutsideAllowedFolder);
  }
  return AssetFile(std::move(*file), info->size, std::move(opened));
}

}  // namespace rw::assets
