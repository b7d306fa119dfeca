#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "jobs/job_commands.hpp"
#include "platform/app_paths.hpp"

inline constexpr std::string_view kTestIdentifier = "com.corvantis.reel-wright";

// The work directory under this run's temporary XDG_DATA_HOME; the log is started in it once.
std::filesystem::path test_work_dir();
// What the shell hands the job commands: the work directory derived again from the system.
inline const rw::jobs::WorkDirSource kWorkDir = [] {
  return rw::platform::work_dir(kTestIdentifier);
};
inline std::filesystem::path test_ffmpeg_path() {
  return test_work_dir() / "ffmpeg" / "bin" / "ffmpeg";
}

// Runs the system's FFmpeg directly and expects it to succeed.
void run_system_ffmpeg(std::vector<std::string> args);

// Each test starts without FFmpeg in the work directory and with an empty scratch folder.
class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  static std::filesystem::path scratch() { return test_work_dir() / "scratch"; }
  // Puts the system's FFmpeg where the host looks for it.
  static void install_ffmpeg();
  // Puts a shell script there instead.
  static void install_fake_ffmpeg(const std::string& script);

  // The records logged since the test began, each as "LEVEL message".
  std::vector<std::string> new_log_records() const;

 private:
  std::size_t log_offset_ = 0;
};
