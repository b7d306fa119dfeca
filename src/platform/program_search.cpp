/*
 * Searches for an executable by bare name in an ordered list of folders, first this executable's
 * own folder and then the absolute entries of PATH. It returns the first regular file this process
 * may execute.
 */
#include "platform/program_search.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/app_paths.hpp"
#include "platform/this_process.hpp"

namespace rw::platform {

namespace {

std::string own_folder() {
  const std::string self = executable_path();
  return self.empty() ? std::string() : std::filesystem::path(self).parent_path().string();
}

std::vector<std::string> search_folders() {
  std::vector<std::string> folders;
  if (std::string own = own_folder(); !own.empty()) folders.push_back(own);
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    // Only absolute entries are kept: for PATH "bin::/usr/bin" only /usr/bin is searched.
    if (!entry.empty() && entry.front() == '/') folders.emplace_back(entry);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return folders;
}

bool is_executable_file(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link to an executable regular file counts.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::expected<std::string, std::string> find_program(std::string_view name) {
  // An empty name, or one containing a slash, is never searched and goes straight to the not-found
  // error.
  if (!name.empty() && name.find('/') == std::string_view::npos) {
    for (const std::string& folder : search_folders()) {
      std::string candidate = path_join(folder, name);
      if (is_executable_file(candidate)) return candidate;
    }
  }
  return std::unexpected("program not found: \"" + std::string(name) +
                         "\" is neither in the program's folder nor on PATH");
}

}  // namespace rw::platform
