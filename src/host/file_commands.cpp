#include "host/file_commands.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "log.hpp"
#include "platform/app_paths.hpp"
#include "platform/open_with_default.hpp"
#include "platform/utf8.hpp"

namespace rw::host {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string system_error_text(int error) {
  return std::system_category().message(error);
}

// Without a type in the listing (some file systems give none), look at the entry itself
// without following a link.
bool entry_is_dir(const dirent& entry, const std::string& full_path) {
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
  struct stat info {};
  return ::lstat(full_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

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
  if (climbs_or_is_absolute(path)) return "the path leaves the work directory";
  const auto resolved = real_path(target);
  if (!resolved) return system_error_text(errno);
  const auto root = real_path(work_dir);
  if (!root || resolved->rfind(*root + "/", 0) != 0)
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
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return std::unexpected("Directory does not exist: " + path);
  }
  if (!S_ISDIR(info.st_mode)) return std::unexpected("Path is not a directory: " + path);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  if (!dir) return std::unexpected("Failed to read directory: " + system_error_text(errno));

  std::vector<FileEntry> entries;
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (!entry) {
      if (errno != 0) return std::unexpected("Failed to read entry: " + system_error_text(errno));
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full_path = platform::path_join(path, name);
    entries.push_back({platform::decode_utf8_lossy(name), platform::decode_utf8_lossy(full_path),
                       entry_is_dir(*entry, full_path)});
  }
  return entries;
}

bool check_file_exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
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
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    RW_LOG_WARN("grant_permission: {} left unchanged: not a regular file", target);
    return;
  }
  // Execute follows read: r-- becomes r-x for owner, group and others alike.
  const mode_t read_bits = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  const mode_t mode = (info.st_mode & 07777) | (read_bits >> 2);
  if (::chmod(target.c_str(), mode) != 0) {
    RW_LOG_WARN("grant_permission: {} left unchanged: {}", target, system_error_text(errno));
    return;
  }
  RW_LOG_INFO("grant_permission: {}", target);
}

}  // namespace rw::host
