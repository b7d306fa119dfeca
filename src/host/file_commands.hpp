#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rw::host {

struct FileEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
};

nlohmann::ordered_json file_entry_to_json(const FileEntry& entry);

std::expected<std::vector<FileEntry>, std::string> read_directory(const std::string& path);
std::expected<bool, std::string> check_file_exists(const std::string& path);
std::expected<void, std::string> open_dir(const std::string& path);
// Never fails toward the page; problems are only logged.
std::expected<void, std::string> grant_permission(const std::string& work_dir,
                                                  const std::string& path);

}  // namespace rw::host
