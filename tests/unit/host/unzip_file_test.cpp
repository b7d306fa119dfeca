/*
 * Tests unzip_file on fixture archives and on archives built byte by byte in the ZIP layout. The
 * coverage includes every compression method, folder creation, overwriting, name decoding, damaged
 * end records, entries that fail part way, LZMA and XZ memory bounds, CRC-32 checks and links
 * inside the destination. stored_entry lays down one entry and its central directory entry.
 * end_record, zip64_locator and with_zip64_end then append the records that point back to that
 * directory. expect_unzip runs one archive into a fresh folder and checks either hello.txt or an
 * exact error with nothing created.
 */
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
  // These are the 200 numbered lines that the compression fixtures and the LZMA fixture store as
  // hello.txt.
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + ": hello from the archive\n";
  return text;
}

// Little-endian fields of an archive built byte by byte.
void put(std::string& out, std::uint64_t value, int size) {
  // Writes the low size bytes of value, least significant first. For example, put(out, 0x0102, 2)
  // appends 0x02 then 0x01, and larger sizes pad with zero bytes.
  for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

struct BuiltArchive {
  std::string bytes;  // the entry and its directory, without end records
  std::uint64_t directory_offset;
  std::uint64_t directory_size;
};

// One stored entry, hello.txt holding "hello\n", whose CRC-32 and sizes follow its data in a
// descriptor; its directory entry ends with `extra` as the extra field.
BuiltArchive stored_entry(const std::string& extra = "") {
  const std::string name = "hello.txt";
  const std::string data = "hello\n";
  constexpr std::uint32_t kCrc = 0x363A3020;
  std::string out;
  // The local header holds signature, version needed 20, flag bit 3, method, time and date, zeroed
  // CRC and sizes, and name and extra lengths; the name and data follow it.
  put(out, 0x04034B50, 4);
  put(out, 20, 2);
  put(out, 1 << 3, 2);  // sizes and CRC-32 in the descriptor
  put(out, 0, 2);       // stored
  put(out, 0, 4);       // time and date
  put(out, 0, 12);      // CRC-32 and sizes
  put(out, name.size(), 2);
  put(out, 0, 2);
  out += name + data;
  // The data descriptor carries the CRC-32 and both sizes, which are equal because the entry is
  // stored.
  put(out, 0x08074B50, 4);
  put(out, kCrc, 4);
  put(out, data.size(), 4);
  put(out, data.size(), 4);

  // The central directory begins here, and this is also the size of the single local entry before
  // it: 30 header bytes, 15 of name and data and 16 of descriptor, so 61.
  const std::uint64_t directory_offset = out.size();
  // The central directory entry holds signature, versions made by and needed, flag, method, time,
  // CRC and sizes, and name and extra lengths. Then come comment length, disk and attributes, and
  // a local header offset of 0.
  put(out, 0x02014B50, 4);
  put(out, 20, 2);
  put(out, 20, 2);
  put(out, 1 << 3, 2);
  put(out, 0, 2);
  put(out, 0, 4);
  put(out, kCrc, 4);
  put(out, data.size(), 4);
  put(out, data.size(), 4);
  put(out, name.size(), 2);
  put(out, extra.size(), 2);
  put(out, 0, 2);  // comment size
  put(out, 0, 8);  // disk, attributes
  put(out, 0, 4);  // local header offset
  out += name + extra;
  // The directory size counts 46 fixed bytes plus name and extra, which is 55 bytes when there is
  // no extra.
  return {out, directory_offset, out.size() - directory_offset};
}

std::string end_record(std::uint64_t count, std::uint64_t size, std::uint64_t offset) {
  std::string out;
  // A 22-byte end record: signature, disk numbers, the entry count on this disk and in all,
  // directory size and offset, and a comment length of 0.
  put(out, 0x06054B50, 4);
  put(out, 0, 4);
  put(out, count, 2);
  put(out, count, 2);
  put(out, size, 4);
  put(out, offset, 4);
  put(out, 0, 2);
  return out;
}

std::string zip64_locator(std::uint64_t end_offset) {
  std::string out;
  // A 20-byte ZIP64 locator: signature, the disk holding the ZIP64 end record, that record's
  // offset, and a disk count of 1.
  put(out, 0x07064B50, 4);
  put(out, 0, 4);
  put(out, end_offset, 8);
  put(out, 1, 4);
  return out;
}

// `archive` with a ZIP64 end record that announces `size` directory bytes, its locator and a
// plain end record whose fields all say "see ZIP64".
std::string with_zip64_end(const BuiltArchive& archive, std::uint64_t size) {
  std::string out = archive.bytes;
  const std::uint64_t end_offset = out.size();
  // A 56-byte ZIP64 end record. Its size field counts the 44 bytes after the first 12, followed by
  // versions 45, disk numbers, entry counts of 1, and the directory size and offset in 8 bytes
  // each.
  put(out, 0x06064B50, 4);
  put(out, 44, 8);
  put(out, 45, 2);
  put(out, 45, 2);
  put(out, 0, 8);  // disks
  put(out, 1, 8);
  put(out, 1, 8);
  put(out, size, 8);
  put(out, archive.directory_offset, 8);
  // The saturated fields of the plain end record send a reader to the locator and the ZIP64 end
  // record.
  return out + zip64_locator(end_offset) + end_record(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
}

// Unpacks `bytes` as an archive into a fresh folder; an empty `error` expects hello.txt, else
// that error and no folder at all.
void expect_unzip(const std::string& label, const std::string& bytes, const std::string& error) {
  ScratchDir scratch;
  const fs::path archive = scratch.path() / "archive.zip";
  std::ofstream(archive, std::ios::binary) << bytes;
  const fs::path dest = scratch.path() / "dest";
  const auto result = unzip_file(archive.string(), dest.string());
  // Success requires hello.txt to be unpacked. Failure requires the exact message and no dest
  // folder, so a refused archive must be caught before anything is created.
  if (error.empty()) {
    ASSERT_TRUE(result.has_value()) << label << ": " << result.error();
    EXPECT_EQ(read_all(dest / "hello.txt"), "hello\n") << label;
  } else {
    ASSERT_FALSE(result.has_value()) << label;
    EXPECT_EQ(result.error(), error) << label;
    EXPECT_FALSE(fs::exists(dest)) << label;
  }
}

TEST(UnzipFile, EveryCompressionMethod) {
  // Each archive stores the same hello.txt, one archive per method, plus one in ZIP64 form.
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
  // The output is 110000 bytes whose last 40000 repeat its first 40000, starting 70000 bytes back.
  EXPECT_EQ(far.substr(70000), far.substr(0, 40000));

  const auto result = unzip_file(fixture("deflate64_long.zip"), dest.path().string());
  ASSERT_TRUE(result.has_value()) << result.error();
  const std::string longest = read_all(dest.path() / "long.bin");
  // The file is 34000 bytes, then a 30000-byte copy of its start, then 65538 more bytes whose last
  // 50000 repeat the 50000 before them.
  ASSERT_EQ(longest.size(), 34000u + 30000u + 65538u);
  EXPECT_EQ(longest.substr(34000, 30000), longest.substr(0, 30000));
  EXPECT_EQ(longest.substr(longest.size() - 50000), longest.substr(longest.size() - 100000, 50000));
}

TEST(UnzipFile, CreatesMissingFoldersForAFileWithoutFolderEntries) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "new" / "dest";
  ASSERT_TRUE(unzip_file(fixture("ffmpeg_only.zip"), dest.string()).has_value());
  // The archive holds only the file entry, so both new levels of dest and the ffmpeg/bin folders
  // are created on the way. The file itself is 1024 bytes.
  EXPECT_EQ(fs::file_size(dest / "ffmpeg" / "bin" / "ffmpeg.exe"), 16u * 64u);
}

TEST(UnzipFile, FolderEntriesMakeFoldersOnly) {
  ScratchDir dest;
  ASSERT_TRUE(unzip_file(fixture("folders.zip"), dest.path().string()).has_value());
  EXPECT_TRUE(fs::is_directory(dest.path() / "docs"));
  // A folder entry creates the folder and nothing in it.
  EXPECT_TRUE(fs::is_empty(dest.path() / "docs"));
  EXPECT_EQ(read_all(dest.path() / "bin" / "tool"), "short\n");
}

TEST(UnzipFile, OverwritesWholeAndRepeatsTheSame) {
  ScratchDir dest;
  fs::create_directories(dest.path() / "bin");
  // The longer file already at bin/tool must shrink to the entry's 6 bytes rather than keep its
  // old tail, and the unrelated file must survive both rounds.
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
  // Each expected content names how that entry's name was stored, and every one must land at the
  // UTF-8 path shown.
  EXPECT_EQ(read_all(dest.path() / "Caf\xC3\xA9.txt"), "cp437\n");
  EXPECT_EQ(read_all(dest.path() / "日本.txt"), "unicode\n");
  EXPECT_EQ(read_all(dest.path() / "kept.txt"), "kept\n");
  EXPECT_EQ(read_all(dest.path() / "ñ.txt"), "utf8\n");
}

TEST(UnzipFile, EmptyArchiveWritesNothing) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "dest";
  ASSERT_TRUE(unzip_file(fixture("empty.zip"), dest.string()).has_value());
  // An archive with no entries succeeds without creating dest.
  EXPECT_FALSE(fs::exists(dest));
}

TEST(UnzipFile, NotAnArchiveOrMissingWritesNothing) {
  ScratchDir scratch;
  const fs::path dest = scratch.path() / "dest";
  const auto not_zip = unzip_file(fixture("not_a_zip.zip"), dest.string());
  ASSERT_FALSE(not_zip.has_value());
  EXPECT_NE(not_zip.error().find("not a ZIP archive"), std::string::npos) << not_zip.error();
  // A missing archive returns the system's error text unchanged, with no prefix.
  EXPECT_EQ(unzip_file(fixture("missing.zip"), dest.string()).error(), "No such file or directory");
  EXPECT_FALSE(fs::exists(dest));
}

// A damaged download whose end record points into or past itself must not pass as unpacked.
TEST(UnzipFile, DirectoryEndsAtOrBeforeItsEndRecord) {
  const std::string overlaps =
      "not a ZIP archive: the central directory does not end before its end record";
  const std::string outside = "not a ZIP archive: the central directory lies outside the file";
  const BuiltArchive entry = stored_entry();
  const std::uint64_t offset = entry.directory_offset;
  const std::uint64_t size = entry.directory_size;
  const struct {
    std::string label;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"end record alone, a byte of directory inside it", end_record(0, 1, 0), overlaps},
      {"end record alone, empty directory after it", end_record(0, 0, 22), overlaps},
      {"directory one byte into its end record", entry.bytes + end_record(1, size + 1, offset),
       overlaps},
      {"directory starting inside its end record",
       entry.bytes + end_record(0, 0, offset + size + 1), overlaps},
      {"directory past the end of the file", entry.bytes + end_record(1, size + 23, offset),
       outside},
      {"directory right before its end record", entry.bytes + end_record(1, size, offset), ""},
      {"ZIP64 directory one byte into the ZIP64 end record", with_zip64_end(entry, size + 1),
       overlaps},
      {"ZIP64 directory past the end of the file", with_zip64_end(entry, size + 1000), outside},
      {"ZIP64 directory of 2^64-1 bytes", with_zip64_end(entry, ~std::uint64_t{0}), outside},
      {"ZIP64 directory right before the ZIP64 end record", with_zip64_end(entry, size), ""},
  };
  // The built directory is 55 bytes at offset 61. A size of size + 22 ends at the file's end,
  // inside the end record; size + 23 runs one byte past the file and counts as outside rather than
  // overlapping. A size of 2^64-1 makes offset plus size wrap in 64 bits, yet it must still be
  // reported as outside.
  for (const auto& c : cases) expect_unzip(c.label, c.bytes, c.error);
}

// The directory entry's last 20 bytes start with the ZIP64 locator's signature by chance; only
// a plain end record that defers to ZIP64 makes the stray locator an error.
TEST(UnzipFile, StrayZip64LocatorSignatureBeforeThePlainEndRecord) {
  // The 24-byte extra field is a 4-byte header and a 20-byte body shaped like a ZIP64 locator.
  // That puts the locator signature exactly 20 bytes before the end record, where a locator would
  // sit.
  const auto stray = [](std::uint64_t end_offset) {
    std::string extra;
    put(extra, 0x5A5A, 2);  // an unknown extra field, skipped
    put(extra, 20, 2);
    put(extra, 0x07064B50, 4);
    put(extra, 0x12345678, 4);  // what follows is whatever the bytes hold
    put(extra, end_offset, 8);
    put(extra, 0x9ABCDEF0, 4);
    return stored_entry(extra);
  };
  const BuiltArchive far = stray(0x1122334455667788);  // past the file
  const BuiltArchive near = stray(0);                  // the local header, not a ZIP64 end record
  const std::uint64_t offset = far.directory_offset;
  const std::uint64_t size = far.directory_size;
  const std::string damaged_locator = "not a ZIP archive: damaged ZIP64 locator";
  const std::string damaged_end = "not a ZIP archive: damaged ZIP64 end record";
  const struct {
    std::string label;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"locator pointing past the file", far.bytes + end_record(1, size, offset), ""},
      {"locator pointing at other data", near.bytes + end_record(1, size, offset), ""},
      {"entry count saturated", far.bytes + end_record(0xFFFF, size, offset), damaged_locator},
      {"directory size saturated", far.bytes + end_record(1, 0xFFFFFFFF, offset), damaged_locator},
      {"directory offset saturated", far.bytes + end_record(1, size, 0xFFFFFFFF), damaged_locator},
      {"saturated, locator pointing at other data", near.bytes + end_record(0xFFFF, size, offset),
       damaged_end},
  };
  // With plain values, the stray locator is ignored whatever it points at. Once any field is
  // saturated, the locator is used. It then fails as a locator when its offset lies past the file,
  // or as an end record when offset 0 holds the local header.
  for (const auto& c : cases) expect_unzip(c.label, c.bytes, c.error);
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
    // Only the first entry is written before the failing one stops the call. dest holds exactly
    // that one item, and no evil.txt reaches scratch, the folder above dest.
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
      // The VmHWM value is in kilobytes after the label. stoll skips the spaces and stops at the
      // unit, and the result is scaled by 1024.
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
  // Growth below 8 MiB shows that hello.txt was decoded with a dictionary sized to what it uses
  // rather than the announced 4 GiB. It also shows that zeros.bin was refused without taking its
  // 273 MiB.
  EXPECT_LT(memory.growth(), 8 << 20);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(),
            "zeros.bin: LZMA decoding needs 273 MiB of memory, more than the 256 MiB allowed");
  EXPECT_EQ(read_all(dest.path() / "hello.txt"), hello_text());
  // Entries before the failing one stay written, and the refused entry leaves no file.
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
  // The mismatch is reported while the bytes already written stay in place.
  EXPECT_EQ(read_all(dest.path() / "bad.txt"), "good data\n");
}

TEST(UnzipFile, NeverWritesThroughLinks) {
  ScratchDir dest;
  ScratchDir outside;
  const fs::path victim = outside.path() / "tool";
  std::ofstream(victim) << "system program";
  fs::create_directories(dest.path() / "bin");
  // A link already sitting at an entry's path is replaced by a regular file, so the victim outside
  // keeps its contents.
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
  // The error names the entry whose folder is the link, and the victim outside stays untouched.
  EXPECT_NE(result.error().find("\"bin/tool\""), std::string::npos) << result.error();
  EXPECT_EQ(read_all(victim), "system program");
}

}  // namespace
