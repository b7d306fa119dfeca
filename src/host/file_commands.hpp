#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rw::host {

struct FileEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
};

nlohmann::ordered_json file_entry_to_json(const FileEntry& entry);

std::expected<std::vector<FileEntry>, std::string> read_directory(const std::string& path);

// True when `path`, links followed, can be looked at; every failure is false.
bool check_file_exists(const std::string& path);

// Opens a path with the desktop's default handler; returns an error text or nothing.
using OpenWithDefault = std::function<std::expected<void, std::string>(const std::string& path)>;

// Failures of the launch are dropped: the page is never told.
void open_dir(const std::string& path, const OpenWithDefault& launcher);
void open_dir(const std::string& path);

// Makes the file at `work_dir` + "/" + `path` executable wherever it is readable. A path that
// leaves the work directory or does not exist changes nothing; problems are only logged.
void grant_permission(const std::string& work_dir, const std::string& path);

}  // namespace rw::host
