/*
 * Carries out the page's file system commands: listing a folder, checking that a path exists,
 * opening a path with the desktop's handler, and making a file in the work directory executable.
 * grant_permission first checks the relative path as text, then checks the fully resolved target
 * against the resolved work directory, and only then changes mode bits. Its outcomes are logged,
 * not returned.
 */
#include "host/file_commands.hpp"

#include <algorithm>
#include <optional>

#include "log/log.hpp"
#include "platform/app_paths.hpp"
#include "platform/file_system.hpp"
#include "platform/open_with_default.hpp"
#include "platform/utf8.hpp"

namespace rw::host {

namespace {

// Splits on "/" and refuses any part that is exactly "..": "a/..b" passes and "a/../b" is refused.
// The loop runs up to start == size so that a final part is checked too.
bool climbs_or_is_absolute(const std::string& path) {
  if (path.empty() || path.front() == '/') return true;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

// Why the target may not be changed, or nothing when it may.
std::optional<std::string> refusal(const std::string& work_dir, const std::string& path,
                                   const std::string& target) {
  // The text check runs before anything is resolved. real_path then follows links, so a link
  // inside the work directory that leads outside is refused. The work directory itself is refused
  // as a target.
  if (climbs_or_is_absolute(path)) return "the path leaves the work directory";
  const auto resolved = platform::real_path(target);
  // Among other cases, this catches a target that does not exist, with real_path's error text as
  // the reason.
  if (!resolved) return resolved.error();
  const auto root = platform::real_path(work_dir);
  if (!root || *resolved == *root || !platform::is_inside_folder(*resolved, *root))
    return "the file lies outside the work directory";
  return std::nullopt;
}

}  // namespace

nlohmann::ordered_json file_entry_to_json(const FileEntry& entry) {
  nlohmann::ordered_json json;
  json["name"] = entry.name;
  json["path"] = entry.path;
  json["is_dir"] = entry.is_dir;
  return json;
}

std::expected<std::vector<FileEntry>, std::string> read_directory(const std::string& path) {
  const auto info = platform::path_info(path, true);
  if (!info) return std::unexpected("Directory does not exist: " + path);
  if (!info->is_directory) return std::unexpected("Path is not a directory: " + path);
  auto folder = platform::FolderReader::open(path);
  if (!folder) return std::unexpected("Failed to read directory: " + folder.error());

  std::vector<FileEntry> entries;
  // next gives an error, an empty value at the end, or one entry. Names are decoded lossily so
  // that bytes that are not valid UTF-8 still show. is_dir is true only for entries of kind
  // kDirectory.
  while (true) {
    auto entry = folder->next();
    if (!entry) return std::unexpected("Failed to read entry: " + entry.error());
    if (!*entry) break;
    const std::string full_path = platform::path_join(path, (*entry)->name);
    entries.push_back({platform::decode_utf8_lossy((*entry)->name),
                       platform::decode_utf8_lossy(full_path),
                       (*entry)->kind == platform::FolderEntry::Kind::kDirectory});
  }
  return entries;
}

bool check_file_exists(const std::string& path) {
  return platform::path_exists(path);
}

void open_dir(const std::string& path, const OpenWithDefault& launcher) {
  RW_LOG_INFO("open_dir: {}", path);
  (void)launcher(path);
}

void open_dir(const std::string& path) {
  open_dir(path, platform::open_with_default);
}

void grant_permission(const std::string& work_dir, const std::string& path) {
  const std::string target = work_dir + "/" + path;
  if (const auto reason = refusal(work_dir, path, target)) {
    RW_LOG_WARN("grant_permission: {} left unchanged: {}", target, *reason);
    return;
  }
  const auto info = platform::path_info(target, true);
  if (!info || !info->is_regular) {
    RW_LOG_WARN("grant_permission: {} left unchanged: not a regular file", target);
    return;
  }
  // Execute follows read: r-- becomes r-x for owner, group and others alike.
  const unsigned read_bits = info->mode & 0444;
  if (auto changed = platform::set_permissions(target, info->mode | (read_bits >> 2)); !changed) {
    RW_LOG_WARN("grant_permission: {} left unchanged: {}", target, changed.error());
    return;
  }
  RW_LOG_INFO("grant_permission: {}", target);
}

}  // namespace rw::host
