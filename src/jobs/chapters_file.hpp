#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace rw::jobs {

// The file in which a job hands FFmpeg the source's chapters, in the work directory's `tmp`: a
// command line has no room for thousands of them. It lasts as long as the object.
class ChaptersFile {
 public:
  // A path there that no other job gets: its name is drawn afresh from the system's entropy
  // source. Nothing is created.
  static std::string new_path(const std::string& work_dir);
  // Writes `text` to a new file at `path`, making its folder where it is missing. Fails where
  // anything, a link too, stands at `path`, and leaves nothing behind when it fails.
  static std::expected<ChaptersFile, std::string> write(const std::string& path,
                                                        std::string_view text);
  ChaptersFile(ChaptersFile&& other) noexcept;
  ChaptersFile& operator=(ChaptersFile&&) = delete;
  // Removes the file.
  ~ChaptersFile();

 private:
  explicit ChaptersFile(std::string path) : path_(std::move(path)) {}
  std::string path_;  // empty once moved from
};

}  // namespace rw::jobs
