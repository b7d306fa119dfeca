/*
 * Tests that find_program picks the right file for a bare program name. Each test builds tool
 * files under its own temporary folder, sets PATH, and checks which path comes back or that the
 * search fails. SetUp saves PATH and the working folder and TearDown puts both back, so no test's
 * PATH or folder reaches the next one. Between them the tests require that the program's own
 * folder wins over PATH, that files without execute permission are passed over, that empty and
 * relative PATH entries are ignored, and that names holding a slash are not searched.
 */
#include "platform/program_search.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ProgramSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps parallel runs of the suite from sharing files.
    root_ = fs::temp_directory_path() / ("rw-search-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "first");
    fs::create_directories(root_ / "second");
    fs::create_directories(root_ / "cwd");
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    saved_cwd_ = fs::current_path();
  }
  void TearDown() override {
    ::setenv("PATH", saved_path_.c_str(), 1);
    fs::current_path(saved_cwd_);
    fs::remove_all(root_);
    if (!own_folder_file_.empty()) fs::remove(own_folder_file_);
  }

  static void make_file(const fs::path& path, bool executable) {
    std::ofstream(path) << "#!/bin/sh\n";
    // owner_read alone leaves no execute bit, so the search has to skip such a file; owner_all
    // adds write and execute.
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
  }

  fs::path root_;
  // Lies beside the test binary rather than under root_, so TearDown removes it on its own; it
  // stays empty in tests that make none.
  fs::path own_folder_file_;
  std::string saved_path_;
  fs::path saved_cwd_;
};

TEST_F(ProgramSearch, TakesTheFirstExecutableAlongPath) {
  make_file(root_ / "first" / "tool", false);
  make_file(root_ / "second" / "tool", true);
  ::setenv("PATH", ((root_ / "first").string() + ":" + (root_ / "second").string()).c_str(), 1);
  auto found = rw::platform::find_program("tool");
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(*found, (root_ / "second" / "tool").string());
}

TEST_F(ProgramSearch, NeverLooksInTheCurrentFolder) {
  make_file(root_ / "cwd" / "tool", true);
  fs::current_path(root_ / "cwd");
  ::setenv("PATH", (":.:cwd:" + (root_ / "first").string()).c_str(), 1);
  auto found = rw::platform::find_program("tool");
  ASSERT_FALSE(found);
  EXPECT_NE(found.error().find("tool"), std::string::npos);
}

TEST_F(ProgramSearch, OwnFolderComesBeforePath) {
  const std::string name = "rw-search-tool-" + std::to_string(::getpid());
  // /proc/self/exe links to the running test binary, so its parent is the folder the search must
  // try first.
  own_folder_file_ = fs::read_symlink("/proc/self/exe").parent_path() / name;
  make_file(own_folder_file_, true);
  make_file(root_ / "first" / name, true);
  ::setenv("PATH", (root_ / "first").string().c_str(), 1);
  auto found = rw::platform::find_program(name);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(*found, own_folder_file_.string());
}

TEST_F(ProgramSearch, NamesWithAFolderAreNotSearched) {
  ::setenv("PATH", "/usr", 1);
  // Joined to the PATH entry the name would give /usr/bin/sh; expecting no result shows a name
  // with a slash is never looked up along PATH.
  EXPECT_FALSE(rw::platform::find_program("bin/sh"));
}

}  // namespace
