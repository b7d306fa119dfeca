/*
 * Manages the temporary file that carries a job's chapters to FFmpeg. new_path picks a random name
 * under the work directory's tmp folder, write creates and fills the file, and the destructor
 * deletes it. A moved-from object holds an empty path and deletes nothing.
 */
#include "jobs/chapters_file.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <random>
#include <utility>

#include "log/log.hpp"
#include "platform/app_paths.hpp"
#include "platform/file.hpp"
#include "platform/file_system.hpp"

namespace rw::jobs {

std::string ChaptersFile::new_path(const std::string& work_dir) {
  std::random_device entropy;  // getrandom(2) on Linux
  // Each draw is padded to at least eight hex digits, as in chapters-0000002a0000beef.ffmetadata.
  const std::string name = fmt::format("chapters-{:08x}{:08x}.ffmetadata", entropy(), entropy());
  return platform::path_join(platform::path_join(work_dir, "tmp"), name);
}

std::expected<ChaptersFile, std::string> ChaptersFile::write(const std::string& path,
                                                             std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return std::unexpected(error.message());
  auto file = platform::create_new_file(path);
  if (!file) return std::unexpected(std::move(file.error()));
  // The object exists before writing, so returning an error destroys it and removes the partly
  // written file.
  ChaptersFile written(path);
  if (auto wrote = platform::write_all(*file, text); !wrote) return std::unexpected(wrote.error());
  if (auto closed = file->close(); !closed) return std::unexpected(closed.error());
  return written;
}

ChaptersFile::ChaptersFile(ChaptersFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}

ChaptersFile::~ChaptersFile() {
  if (path_.empty()) return;
  if (auto removed = platform::remove_file(path_); !removed) {
    RW_LOG_WARN("Failed to remove chapters file {}: {}", path_, removed.error());
  }
}

}  // namespace rw::jobs
