/*
 * Tests choose_music_file. Given a folder, it keeps the audio entries and draws one index among
 * them; given a file, it returns that path unchanged; otherwise it returns error text. The fixture
 * owns a TempFolder for each test and reads the folder back in listing order, so the expected
 * candidates line up with the order the function sees. ScriptedRandom supplies the index and
 * records the draw.
 */
#include "ffmpeg_builder/music_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "scripted_random.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using rw::ffmpeg_builder::choose_music_file;
using rw::ffmpeg_builder::testing::ScriptedRandom;
using rw::ffmpeg_builder::testing::TempFolder;

class ChooseMusicFile : public ::testing::Test {
 protected:
  void touch(const std::string& name) { temp_.file(name); }
  std::string folder() const { return temp_.path(); }

  // The names of the folder in the order the system lists them.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempFolder temp_;
  // This reference points into temp_, so it must be declared after temp_, because members are
  // initialised in declaration order.
  const fs::path& folder_ = temp_.fs_path();
};

TEST_F(ChooseMusicFile, FolderCandidatesInListingOrder) {
  // Extensions match regardless of case. A name that is only an extension, one ending in a dot,
  // and one with a suffix after the extension are not candidates.
  for (const char* name :
       {"b.MP3", "notes.txt", "c.flac", ".aac", "d.Ogg", "e.wav.bak", "f.", "g.m4a", "h.AAC"}) {
    touch(name);
  }
  // A directory with an audio name is skipped, and so is a dangling link. A link to an audio file
  // counts under its own name.
  fs::create_directory(folder_ / "sub.mp3");
  fs::create_symlink(folder_ / "c.flac", folder_ / "link.wav");
  fs::create_symlink(folder_ / "gone.mp3", folder_ / "dangling.mp3");
  std::vector<std::string> candidates;
  for (const std::string& name : listing()) {
    if (name == "b.MP3" || name == "c.flac" || name == "d.Ogg" || name == "g.m4a" ||
        name == "h.AAC" || name == "link.wav") {
      candidates.push_back(folder() + "/" + name);
    }
  }
  ASSERT_EQ(candidates.size(), 6u);
  for (std::size_t index = 0; index < candidates.size(); ++index) {
    // Scripting value k picks candidates[k]. The recorded high is 5 because ScriptedRandom logs
    // index_below(6) as the range 0 to 5.
    ScriptedRandom random({static_cast<double>(index)});
    EXPECT_EQ(choose_music_file(folder(), random), candidates[index]);
    ASSERT_EQ(random.draws().size(), 1u);
    EXPECT_EQ(random.draws()[0].kind, 'n');
    EXPECT_EQ(random.draws()[0].high, 5);
  }
}

TEST_F(ChooseMusicFile, FolderPathWithTrailingSlashIsJoinedOnce) {
  touch("a.mp3");
  ScriptedRandom random({0});
  // A trailing slash on the folder does not give a doubled separator in the result.
  EXPECT_EQ(choose_music_file(folder() + "/", random), folder() + "/a.mp3");
}

TEST_F(ChooseMusicFile, FileIsUsedUnchanged) {
  touch("notes.txt");
  ScriptedRandom random({});
  EXPECT_EQ(choose_music_file(folder() + "/notes.txt", random), folder() + "/notes.txt");
  // A link to the folder itself is treated as a folder, and the file name is joined onto the link
  // path without resolving it.
  fs::create_symlink(folder_, folder_ / "loop");
  touch("a.wav");
  ScriptedRandom through_link({0});
  EXPECT_EQ(choose_music_file(folder() + "/loop", through_link), folder() + "/loop/a.wav");
}

TEST_F(ChooseMusicFile, Errors) {
  touch("notes.txt");
  // The empty script proves that each error comes before any draw, since an extra draw would fail
  // the test.
  ScriptedRandom random({});
  EXPECT_EQ(choose_music_file(folder(), random).error(),
            "No audio files found in directory: " + folder());
  EXPECT_EQ(choose_music_file(folder() + "/none", random).error(),
            "Music directory does not exist: " + folder() + "/none");
  // An empty path is reported as a missing directory with nothing after the colon.
  EXPECT_EQ(choose_music_file("", random).error(), "Music directory does not exist: ");
}

}  // namespace
