/*
 * Checks two things startup does that the rest of the program relies on. First, setup_app builds
 * the work folder under XDG_DATA_HOME from the shell's identifier, runs one script in the window
 * "main", and makes the folder known to child processes as APP_WORK_DIR. Second, records logged
 * from two threads after init_log come out as whole lines, with debug records left out. The
 * fixture gives every test its own temporary data home, cleared before it runs and removed after,
 * and FakeShell records each script it is asked to run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "log/init_log.hpp"
#include "log/log.hpp"
#include "platform/run_process.hpp"
#include "setup_app.hpp"

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep separate runs and separate tests from
    // sharing a folder.
    data_home_ = fs::temp_directory_path() /
                 ("rw-startup-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same process id and test name left behind.
    fs::remove_all(data_home_);
    fs::create_directories(data_home_);
    // The folder the logging test hands to init_log, and the one the first test expects never to
    // appear.
    work_dir_ = data_home_ / "com.corvantis.reel-wright";
  }
  void TearDown() override { fs::remove_all(data_home_); }

  std::vector<fs::path> log_files() {
    std::vector<fs::path> files;
    // With no logs folder the list is empty, so the size check reports 0 instead of
    // directory_iterator throwing.
    if (!fs::exists(work_dir_ / "logs")) return files;
    for (const auto& entry : fs::directory_iterator(work_dir_ / "logs")) files.push_back(entry);
    return files;
  }

  fs::path data_home_;
  fs::path work_dir_;
};

// The application being built: its identifier and a window "main" that takes scripts.
class FakeShell : public rw::SetupShell {
 public:
  explicit FakeShell(std::string identifier) : identifier_(std::move(identifier)) {}
  std::string_view identifier() const override { return identifier_; }
  bool has_window(std::string_view label) override { return label == "main"; }
  std::expected<void, std::string> run_script(std::string_view label,
                                              std::string_view script) override {
    // Kept as "label: script" so a test can compare the exact sequence of scripts run.
    scripts.push_back(std::string(label) + ": " + std::string(script));
    return {};
  }

  std::vector<std::string> scripts;

 private:
  std::string identifier_;
};

TEST_F(Startup, WorkDirIsNamedAfterTheApplicationAndChildProcessesSeeIt) {
  ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
  FakeShell shell("org.example.other-app");
  const auto ready = rw::setup_app(shell);
  ASSERT_TRUE(ready.has_value()) << ready.error();
  const fs::path work = data_home_ / "org.example.other-app";
  EXPECT_TRUE(fs::is_directory(work / "SrcVideos"));
  // The default-named folder must not be made, so the identifier alone decides the name.
  EXPECT_FALSE(fs::exists(work_dir_));
  EXPECT_EQ(shell.scripts,
            std::vector<std::string>{"main: localStorage.removeItem('hasCheckedUpdate');"});

  // A child started after setup must see APP_WORK_DIR; printenv prints the value followed by a
  // newline.
  const auto child = rw::platform::run_process("/usr/bin/printenv", {"APP_WORK_DIR"});
  ASSERT_TRUE(child) << child.error();
  EXPECT_EQ(child->stdout_bytes, work.string() + "\n");
}

}  // namespace

namespace {

TEST_F(Startup, ThreadsNeverMixLinesAndDebugIsDropped) {
  ASSERT_TRUE(rw::log::init_log(work_dir_.string()).has_value());
  auto writer = [](char tag) {
    // Each thread writes 2000 records of 200 copies of one letter, 4000 lines in all, long enough
    // that interleaved writes would break a line.
    for (int i = 0; i < 2000; ++i) RW_LOG_INFO("{}", std::string(200, tag));
  };
  std::thread first(writer, 'a');
  std::thread second(writer, 'b');
  first.join();
  second.join();
  // Logged after both threads end; it must not appear, since every line has to match the INFO
  // format and the count stays 4000.
  RW_LOG_DEBUG("a debug record");
  const auto files = log_files();
  // Exactly one file, so this volume never spreads the records over two files.
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0]);
  // Time with microseconds, the level, the call site's file and line, then a run of a single
  // letter; a line mixing a and b fails to match.
  const std::regex line_format(
      R"(\[\d\d-\d\d \d\d:\d\d:\d\d\.\d{6}\] INFO \[startup_test\.cpp:\d+\] (a{200}|b{200}))");
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ASSERT_TRUE(std::regex_match(line, line_format)) << line;
    ++lines;
  }
  EXPECT_EQ(lines, 4000);
}

}  // namespace
