#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <thread>

#include "init_log.hpp"
#include "log.hpp"

#include "setup_app.hpp"

namespace fs = std::filesystem;

namespace {

struct StartResult {
  int exit_code;
  std::string stderr_text;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    data_home_ = fs::temp_directory_path() /
                 ("rw-startup-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data_home_);
    fs::create_directories(data_home_);
    work_dir_ = data_home_ / "com.corvantis.reel-wright";
  }
  void TearDown() override { fs::remove_all(data_home_); }

  // Runs the real executable headless with this test's data folder.
  StartResult start_program() {
    const fs::path err = data_home_ / "stderr.txt";
    const std::string command = "XDG_DATA_HOME='" + data_home_.string() + "' '" RW_BINARY_DIR
                                "/reelwright' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), read_all(err)};
  }

  std::vector<fs::path> log_files() {
    std::vector<fs::path> files;
    if (!fs::exists(work_dir_ / "logs")) return files;
    for (const auto& entry : fs::directory_iterator(work_dir_ / "logs")) files.push_back(entry);
    return files;
  }

  fs::path data_home_;
  fs::path work_dir_;
};

TEST_F(Startup, FirstStartCreatesFoldersAndLogs) {
  const StartResult result = start_program();
  ASSERT_EQ(result.exit_code, 0) << result.stderr_text;
  for (const char* folder : {"bin", "logs", "tmp", "SrcVideos", "OutputVideos", "data"}) {
    EXPECT_TRUE(fs::is_directory(work_dir_ / folder)) << folder;
  }
  const auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("reelwright_"));
  const std::string log = read_all(files[0]);
  EXPECT_NE(log.find("] INFO [setup_app.cpp:"), std::string::npos) << log;
  EXPECT_NE(log.find("work_dir: " + work_dir_.string() + "\n"), std::string::npos) << log;
  EXPECT_NE(log.find("remove hasCheckedUpdate\n"), std::string::npos) << log;
  // Every record is copied to stderr in the same format.
  EXPECT_NE(result.stderr_text.find("work_dir: " + work_dir_.string()), std::string::npos);
}

TEST_F(Startup, TwoStartsInOneSecondAppendToOneFile) {
  // Both starts must fall into one second; on a busy machine they may not, so try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    fs::remove_all(work_dir_);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::this_thread::sleep_for(std::chrono::seconds(1) - (now % std::chrono::seconds(1)));
    ASSERT_EQ(start_program().exit_code, 0);
    ASSERT_EQ(start_program().exit_code, 0);
    const auto files = log_files();
    if (files.size() != 1) continue;
    const std::string log = read_all(files[0]);
    std::size_t count = 0;
    for (std::size_t at = log.find("work_dir: "); at != std::string::npos;
         at = log.find("work_dir: ", at + 1)) {
      ++count;
    }
    EXPECT_EQ(count, 2u) << log;
    return;
  }
  FAIL() << "no two starts fell into the same second";
}

TEST_F(Startup, FileInTheWayOfTmpEndsTheStart) {
  fs::create_directories(work_dir_);
  std::ofstream(work_dir_ / "tmp") << "not a folder";
  const StartResult result = start_program();
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.stderr_text.find("failed to start"), std::string::npos) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("/tmp"), std::string::npos) << result.stderr_text;
  EXPECT_TRUE(fs::is_directory(work_dir_ / "bin"));
  EXPECT_TRUE(fs::is_directory(work_dir_ / "logs"));
  for (const char* folder : {"SrcVideos", "OutputVideos", "data"}) {
    EXPECT_FALSE(fs::exists(work_dir_ / folder)) << folder;
  }
  const auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  const std::string log = read_all(files[0]);
  EXPECT_NE(log.find("work_dir: "), std::string::npos);
  EXPECT_NE(log.find("remove hasCheckedUpdate"), std::string::npos);
}

TEST_F(Startup, ChildProcessSeesAppWorkDir) {
  ::setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
  ASSERT_TRUE(rw::setup_app(nullptr).has_value());
  const fs::path out = data_home_ / "env.txt";
  ASSERT_EQ(std::system(("printenv APP_WORK_DIR >'" + out.string() + "'").c_str()), 0);
  EXPECT_EQ(read_all(out), work_dir_.string() + "\n");
}

}  // namespace

namespace {

TEST_F(Startup, ThreadsNeverMixLinesAndDebugIsDropped) {
  ASSERT_TRUE(rw::log::init_log(work_dir_.string()).has_value());
  auto writer = [](char tag) {
    for (int i = 0; i < 2000; ++i) RW_LOG_INFO("{}", std::string(200, tag));
  };
  std::thread first(writer, 'a');
  std::thread second(writer, 'b');
  first.join();
  second.join();
  RW_LOG_DEBUG("a debug record");
  const auto files = log_files();
  ASSERT_EQ(files.size(), 1u);
  std::ifstream in(files[0]);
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
