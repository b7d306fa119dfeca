#pragma once

#include <expected>
#include <string>

namespace rw::jobs {

// A batch output's path, created empty before FFmpeg runs: a file that stands there, the user's
// own or another output's, is never replaced, even one that came after the page chose the name.
// An output that FFmpeg left empty is removed again, so that a failed run leaves no file behind.
class NewOutput {
 public:
  // Refuses a path where anything stands. Where the path cannot be created for another reason
  // (a missing or unwritable folder) nothing is claimed, and FFmpeg reports that itself.
  static std::expected<NewOutput, std::string> claim(const std::string& path);
  NewOutput(NewOutput&& other) noexcept;
  NewOutput& operator=(NewOutput&&) = delete;
  ~NewOutput();

 private:
  explicit NewOutput(std::string path) : path_(std::move(path)) {}
  std::string path_;  // empty when nothing was claimed
};

}  // namespace rw::jobs
