/*
 * Supports the host tests' log checks. A single process-wide scratch folder receives the program's
 * logger, which a gtest global environment starts before any test, and log_text reads back every
 * file under its logs folder. ScratchDir gives each test its own temporary folder.
 */
#include "log_capture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "log/init_log.hpp"

namespace rw::test {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "rw_host_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates a folder with that unique name.
  path_ = ::mkdtemp(pattern.data());
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(path_, ignored);
}

namespace {

const ScratchDir& log_dir() {
  // A function-local static, so the folder is made on first use and lasts for the rest of the
  // process.
  static const ScratchDir dir;
  return dir;
}

// The logger starts before any test runs, so that every record of a test is kept.
class LogEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(rw::log::init_log(log_dir().path().string()).has_value()); }
};

[[maybe_unused]] const auto* const kLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogEnvironment);

}  // namespace

std::string log_text() {
  std::string text;
  // Reads every file under logs and concatenates them in directory order, so a test can search the
  // whole log for its line.
  for (const auto& file : fs::directory_iterator(log_dir().path() / "logs")) {
    std::ifstream in(file.path());
    std::ostringstream content;
    content << in.rdbuf();
    text += content.str();
  }
  return text;
}

}  // namespace rw::test
