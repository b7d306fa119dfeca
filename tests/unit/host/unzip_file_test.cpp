#include "host/unzip_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "log_capture.hpp"

namespace {

namespace fs = std::filesystem;
using rw::host::unzip_file;
using rw::test::ScratchDir;

std::string fixture(const std::string& name) {
  return std::string(RW_SOURCE_DIR) + "/tests/fixtures/zip/" + name;
}

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string hello_text() {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + ": hello from the archive\n";
  return text;
}

TEST(UnzipFile, EveryCompressionMethod) {
  for (const char* archive : {"stored.zip", "deflate.zip", "deflate64.zip", "bzip2.zip", "lzma.zip",
                              "lzma_7z.zip", "zstd.zip", "xz.zip", "zip64.zip"}) {
    ScratchDir dest;
    const auto result = unzip_file(fixture(archive), dest.path().string());
    ASSERT_TRUE(result.has_value()) << archive << ": " << result.error();
    EXPECT_EQ(read_all(dest.path() / "hello.txt"), hello_text()) << archive;
  }
}

// The CRC-32 check vouches for the bytes; the repeats show where the matches landed.
TEST(UnzipFile, Deflate64FarDistancesAndLongMatches) {
  ScratchDir dest;
  ASSERT_TRUE(unzip_file(fixture("deflate64_far.zip"), dest.path().string()).has_value());
  const std::string far = read_all(dest.path() / "hello.txt");
  ASSERT_EQ(far.size(), 110000u);
  EXPECT_EQ(far.substr(70000), far.substr(0, 40000));

  const auto result = unzip_file(fixture("deflate64_long.zip"), dest.path().string());
  ASSERT_TRUE(result.has_value()) << result.error();
  const std::string longest = read_all(dest.path() / "long.bin");
  ASSERT_EQ(longest.size(), 34000u + 30000u + 65538u);
  EXPECT_EQ(longest.substr(34000, 30000), longest.substr(0, 30000));
  EXPECT_EQ(longest.substr(longest.size() - 50000), longest.substr(longest.size() - 100000, 50000));
}

TEST(UnzipFile, CreatesMissingFoldersForAFileWithoutFolderEntries) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "new" / "dest";
  ASSERT_TRUE(unzip_file(fixture("ffmpeg_only.zip"), dest.string()).has_value());
  EXPECT_EQ(fs::file_size(dest / "ffmpeg" / "bin" / "ffmpeg.exe"), 16u * 64u);
}

TEST(UnzipFile, FolderEntriesMakeFoldersOnly) {
  ScratchDir dest;
  ASSERT_TRUE(unzip_file(fixture("folders.zip"), dest.path().string()).has_value());
  EXPECT_TRUE(fs::is_directory(dest.path() / "docs"));
  EXPECT_TRUE(fs::is_empty(dest.path() / "docs"));
  EXPECT_EQ(read_all(dest.path() / "bin" / "tool"), "short\n");
}

TEST(UnzipFile, OverwritesWholeAndRepeatsTheSame) {
  ScratchDir dest;
  fs::create_directories(dest.path() / "bin");
  std::ofstream(dest.path() / "bin" / "tool") << std::string(5000, 'o');
  std::ofstream(dest.path() / "untouched") << "mine";
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(unzip_file(fixture("folders.zip"), dest.path().string()).has_value());
    EXPECT_EQ(read_all(dest.path() / "bin" / "tool"), "short\n");
  }
  EXPECT_EQ(read_all(dest.path() / "untouched"), "mine");
}

TEST(UnzipFile, EntryNamesAreDecoded) {
  ScratchDir dest;
  ASSERT_TRUE(unzip_file(fixture("names.zip"), dest.path().string()).has_value());
  EXPECT_EQ(read_all(dest.path() / "Caf\xC3\xA9.txt"), "cp437\n");
  EXPECT_EQ(read_all(dest.path() / "日本.txt"), "unicode\n");
  EXPECT_EQ(read_all(dest.path() / "kept.txt"), "kept\n");
  EXPECT_EQ(read_all(dest.path() / "ñ.txt"), "utf8\n");
}

TEST(UnzipFile, EmptyArchiveWritesNothing) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "dest";
  ASSERT_TRUE(unzip_file(fixture("empty.zip"), dest.string()).has_value());
  EXPECT_FALSE(fs::exists(dest));
}

TEST(UnzipFile, NotAnArchiveOrMissingWritesNothing) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "dest";
  const auto not_zip = unzip_file(fixture("not_a_zip.zip"), dest.string());
  ASSERT_FALSE(not_zip.has_value());
  EXPECT_NE(not_zip.error().find("not a ZIP archive"), std::string::npos) << not_zip.error();
  EXPECT_EQ(unzip_file(fixture("missing.zip"), dest.string()).error(), "No such file or directory");
  EXPECT_FALSE(fs::exists(dest));
}

// The first entry, plain.txt or a.txt, is written; the second ends the call.
TEST(UnzipFile, FailingEntryEndsTheCallAfterEarlierEntries) {
  const struct {
    const char* archive;
    const char* first;
    const char* error_part;
  } cases[] = {
      {"dotdot.zip", "plain.txt", "\"../evil.txt\""},
      {"drive.zip", "plain.txt", "\"C:/evil.txt\""},
      {"absolute.zip", "plain.txt", "\"/tmp/evil.txt\""},
      {"backslash.zip", "plain.txt", "\"sub\\..\\..\\evil.txt\""},
      {"zipcrypto.zip", "a.txt", "secret.txt: encrypted"},
      {"aes.zip", "a.txt", "secret.txt: encrypted"},
      {"unsupported_method.zip", "plain.txt", "unsupported compression method 97"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    const fs::path dest = scratch.path() / "dest";
    const auto result = unzip_file(fixture(c.archive), dest.string());
    ASSERT_FALSE(result.has_value()) << c.archive;
    EXPECT_NE(result.error().find(c.error_part), std::string::npos) << result.error();
    EXPECT_TRUE(fs::exists(dest / c.first)) << c.archive;
    EXPECT_FALSE(fs::exists(scratch.path() / "evil.txt")) << c.archive;
    EXPECT_EQ(std::distance(fs::directory_iterator(dest), fs::directory_iterator()), 1)
        << c.archive;
  }
}

// Peak memory of this process from now on, in bytes, read as VmHWM.
class PeakMemory {
 public:
  PeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from the current use
    start_ = peak();
  }
  std::int64_t growth() const { return peak() - start_; }

 private:
  static std::int64_t peak() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
    }
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
  }

  std::int64_t start_;
};

// Both entries announce a 4 GiB dictionary; hello.txt needs 12 KiB of it, the 272 MiB of zeros
// all of theirs, which is more than decoding may take.
TEST(UnzipFile, LzmaDictionaryIsWhatTheEntryCanUse) {
  ScratchDir dest;
  const PeakMemory memory;
  const auto result = unzip_file(fixture("lzma_big_dictionary.zip"), dest.path().string());
  EXPECT_LT(memory.growth(), 8 << 20);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "zeros.bin: LZMA decoding needs 273 MiB of memory, more than the 256 MiB allowed");
  EXPECT_EQ(read_all(dest.path() / "hello.txt"), hello_text());
  EXPECT_FALSE(fs::exists(dest.path() / "zeros.bin"));
}

TEST(UnzipFile, XzEntryBeyondTheMemoryBoundFails) {
  ScratchDir dest;
  const auto result = unzip_file(fixture("xz_big_dictionary.zip"), dest.path().string());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "hello.txt: XZ decoding needs 4097 MiB of memory, more than the 256 MiB allowed");
}

TEST(UnzipFile, BadCrcKeepsTheWrittenBytes) {
  ScratchDir dest;
  const auto result = unzip_file(fixture("bad_crc.zip"), dest.path().string());
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "bad.txt: CRC-32 mismatch");
  EXPECT_EQ(read_all(dest.path() / "bad.txt"), "good data\n");
}

TEST(UnzipFile, NeverWritesThroughLinks) {
  ScratchDir dest;
  ScratchDir outside;
  const fs::path victim = outside.path() / "tool";
  std::ofstream(victim) << "system program";
  fs::create_directories(dest.path() / "bin");
  fs::create_symlink(victim, dest.path() / "bin" / "tool");
  ASSERT_TRUE(unzip_file(fixture("folders.zip"), dest.path().string()).has_value());
  EXPECT_FALSE(fs::is_symlink(dest.path() / "bin" / "tool"));
  EXPECT_EQ(read_all(dest.path() / "bin" / "tool"), "short\n");
  EXPECT_EQ(read_all(victim), "system program");

  // A folder that leads outside the destination is refused like "..".
  fs::remove_all(dest.path() / "bin");
  fs::create_directory_symlink(outside.path(), dest.path() / "bin");
  const auto result = unzip_file(fixture("folders.zip"), dest.path().string());
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().find("\"bin/tool\""), std::string::npos) << result.error();
  EXPECT_EQ(read_all(victim), "system program");
}

}  // namespace
