/*
 * Claims a batch output by creating it as a new file. On destruction it removes the file only if
 * it is still an empty regular file.
 */
#include "jobs/new_output.hpp"

#include <utility>

#include "log/log.hpp"
#include "platform/file.hpp"
#include "platform/file_system.hpp"

namespace rw::jobs {

std::expected<NewOutput, std::string> NewOutput::claim(const std::string& path) {
  auto created = platform::create_new_file(path);
  if (created) return NewOutput(path);
  if (platform::path_info(path, false))
    return std::unexpected("Output file already exists: " + path);
  // Creation failed but nothing stands at the path. The empty path claims nothing, so the
  // destructor leaves the path alone.
  return NewOutput(std::string());
}

NewOutput::NewOutput(NewOutput&& other) noexcept : path_(std::exchange(other.path_, {})) {}

NewOutput::~NewOutput() {
  if (path_.empty()) return;
  const auto info = platform::path_info(path_, false);
  if (!info || !info->is_regular || info->size != 0) return;
  if (auto removed = platform::remove_file(path_); !removed) {
    RW_LOG_WARN("Failed to remove empty output {}: {}", path_, removed.error());
  }
}

}  // namespace rw::jobs
