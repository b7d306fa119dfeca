/*
 * Exercises the host's file commands against real folders made with ScratchDir. The commands are
 * listing a directory, checking whether a path exists, opening a folder through an injected
 * launcher, and granting execute permission inside a work directory. Log output is checked through
 * log_text, which reads what the logger started by log_capture has written so far.
 */
#include "host/file_commands.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "log_capture.hpp"

namespace {

namespace fs = std::filesystem;
using rw::host::FileEntry;
using rw::test::ScratchDir;

// Writes one byte by default. The temporary stream closes at the end of the statement, so the file
// is complete before the next line runs.
void write_file(const fs::path& path, const std::string& content = "x") {
  std::ofstream(path, std::ios::binary) << content;
}

// The tests assume no listing order, so entries are sorted by name before being compared by index.
std::vector<FileEntry> sorted(std::vector<FileEntry> entries) {
  std::ranges::sort(entries, {}, &FileEntry::name);
  return entries;
}

TEST(ReadDirectory, ListsNamesPathsAndFoldersWithoutFollowingLinks) {
  ScratchDir dir;
  write_file(dir.path() / "a.txt");
  fs::create_directory(dir.path() / "sub");
  fs::create_directory_symlink(dir.path() / "sub", dir.path() / "link_to_sub");
  const std::string base = dir.path().string();

  // With and without a trailing slash, the listed paths come out identical, joined by a single
  // slash.
  for (const std::string& arg : {base, base + "/"}) {
    const auto listed = rw::host::read_directory(arg);
    ASSERT_TRUE(listed.has_value()) << listed.error();
    const auto entries = sorted(*listed);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_EQ(entries[0].path, base + "/a.txt");
    EXPECT_FALSE(entries[0].is_dir);
    EXPECT_EQ(entries[1].name, "link_to_sub");
    // A link to a folder is listed with is_dir false, so the link's own type is reported, not its
    // target's.
    EXPECT_FALSE(entries[1].is_dir);
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_TRUE(entries[2].is_dir);
  }
}

TEST(ReadDirectory, ThroughLinkToFolderAndEmptyFolder) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "empty");
  fs::create_directory(dir.path() / "full");
  write_file(dir.path() / "full" / "f");
  fs::create_directory_symlink(dir.path() / "full", dir.path() / "link");

  const auto through_link = rw::host::read_directory((dir.path() / "link").string());
  ASSERT_TRUE(through_link.has_value());
  ASSERT_EQ(through_link->size(), 1u);
  // The listed path keeps the link name rather than its resolved target.
  EXPECT_EQ((*through_link)[0].path, (dir.path() / "link" / "f").string());

  const auto empty = rw::host::read_directory((dir.path() / "empty").string());
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(ReadDirectory, Errors) {
  ScratchDir dir;
  write_file(dir.path() / "file");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
  const std::string missing = (dir.path() / "missing").string();
  const std::string file = (dir.path() / "file").string();
  const std::string dangling = (dir.path() / "dangling").string();
  // A dangling link gets the same error as a missing path.
  EXPECT_EQ(rw::host::read_directory(missing).error(), "Directory does not exist: " + missing);
  EXPECT_EQ(rw::host::read_directory(dangling).error(), "Directory does not exist: " + dangling);
  EXPECT_EQ(rw::host::read_directory(file).error(), "Path is not a directory: " + file);
}

TEST(ReadDirectory, InvalidNameBytesBecomeReplacementCharacter) {
  ScratchDir dir;
  write_file(dir.path() / "bad\xff.txt");
  const auto entries = rw::host::read_directory(dir.path().string());
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  // The 0xFF byte is not valid UTF-8 and becomes U+FFFD, encoded as EF BF BD, in both the name and
  // the path.
  EXPECT_EQ((*entries)[0].name, "bad\xEF\xBF\xBD.txt");
  EXPECT_EQ((*entries)[0].path, dir.path().string() + "/bad\xEF\xBF\xBD.txt");
}

TEST(FileEntry, JsonKeysInOrder) {
  EXPECT_EQ(rw::host::file_entry_to_json({"a", "/d/a", true}).dump(),
            R"({"name":"a","path":"/d/a","is_dir":true})");
}

TEST(CheckFileExists, FollowsLinksAndNeverFails) {
  ScratchDir dir;
  write_file(dir.path() / "file");
  fs::create_symlink(dir.path() / "nowhere", dir.path() / "dangling");
  fs::create_symlink(dir.path() / "file", dir.path() / "link");
  EXPECT_TRUE(rw::host::check_file_exists(dir.path().string()));
  EXPECT_TRUE(rw::host::check_file_exists((dir.path() / "file").string()));
  EXPECT_TRUE(rw::host::check_file_exists((dir.path() / "link").string()));
  EXPECT_FALSE(rw::host::check_file_exists((dir.path() / "missing").string()));
  // Existence follows a link to its target, so a dangling link counts as missing. The empty path
  // gives false rather than an error.
  EXPECT_FALSE(rw::host::check_file_exists((dir.path() / "dangling").string()));
  EXPECT_FALSE(rw::host::check_file_exists(""));
}

TEST(OpenDir, LogsAndHandsPathToLauncherIgnoringItsFailure) {
  std::vector<std::string> launched;
  // The launcher reports a failure, yet open_dir completes. The test checks that the launcher ran
  // once with the path and that the call was logged.
  rw::host::open_dir("/no/such/folder", [&](const std::string& path) {
    launched.push_back(path);
    return std::expected<void, std::string>(std::unexpected("no handler"));
  });
  EXPECT_EQ(launched, std::vector<std::string>{"/no/such/folder"});
  EXPECT_NE(rw::test::log_text().find("] open_dir: /no/such/folder\n"), std::string::npos);
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
  // st_mode.
  return info.st_mode & 07777;
}

TEST(GrantPermission, ExecuteFollowsRead) {
  ScratchDir work;
  fs::create_directories(work.path() / "ffmpeg" / "bin");
  const struct {
    const char* name;
    mode_t before;
    mode_t after;
  } cases[] = {{"ffmpeg", 0644, 0755}, {"ffprobe", 0600, 0700}, {"ffplay", 0640, 0750}};
  for (const auto& c : cases) {
    const fs::path file = work.path() / "ffmpeg" / "bin" / c.name;
    write_file(file);
    ::chmod(file.c_str(), c.before);
    // The relative path is joined to the work directory, as the full path in the log below shows.
    rw::host::grant_permission(work.path().string(), std::string("ffmpeg/bin/") + c.name);
    EXPECT_EQ(mode_of(file), c.after) << c.name;
  }
  EXPECT_NE(rw::test::log_text().find("] grant_permission: " + work.path().string() +
                                      "/ffmpeg/bin/ffmpeg\n"),
            std::string::npos);
}

TEST(GrantPermission, NothingOutsideTheWorkDirectoryChanges) {
  ScratchDir work;
  ScratchDir outside;
  const fs::path victim = outside.path() / "victim";
  write_file(victim);
  ::chmod(victim.c_str(), 0644);
  fs::create_directory(work.path() / "bin");
  fs::create_symlink(victim, work.path() / "bin" / "ffmpeg");
  const std::string escapes[] = {"../" + outside.path().filename().string() + "/victim",
                                 victim.string(), "bin/ffmpeg", "missing/file"};
  for (const std::string& path : escapes) {
    rw::host::grant_permission(work.path().string(), path);
    EXPECT_EQ(mode_of(victim), 0644) << path;
  }
}

}  // namespace
