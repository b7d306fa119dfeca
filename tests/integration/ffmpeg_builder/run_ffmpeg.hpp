#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_search.hpp"
#include "platform/run_process.hpp"

namespace rw::ffmpeg_builder::testing {

// Runs the system's FFmpeg; a failure to start it fails the test.
inline platform::ProcessOutput run_ffmpeg(const std::vector<std::string>& args) {
  platform::ProcessOutput not_run;
  not_run.exit_code = -1;
  static const auto program = platform::find_program("ffmpeg");
  EXPECT_TRUE(program.has_value()) << program.error();
  if (!program) return not_run;
  auto output = platform::run_process(*program, args);
  EXPECT_TRUE(output.has_value()) << output.error();
  return output.value_or(not_run);
}

// The last lines of FFmpeg's report, for a failure message.
inline std::string tail(const std::string& text, std::size_t length = 1500) {
  return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

// A folder of this test process's own, removed when the process ends.
inline const std::filesystem::path& scratch_folder() {
  static const struct Folder {
    Folder()
        : path(std::filesystem::temp_directory_path() /
               ("rw-builder-it-" + std::to_string(::getpid()))) {
      std::filesystem::remove_all(path);
      std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
  } folder;
  return folder.path;
}

}  // namespace rw::ffmpeg_builder::testing
