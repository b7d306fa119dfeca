/*
 * Reads the list of entries of a ZIP archive from its central directory. find_end_record scans the
 * file's last bytes backwards for the end record, and switches to the ZIP64 end record when a
 * ZIP64 locator sits right before it. locate_directory checks that the directory it describes fits
 * in the file before that record. read_central_directory then seeks to the directory and parses
 * that many fixed-size headers with their names, extra fields and comments, applying ZIP64 wide
 * values. All reads go through BufferedFile, with seek jumping between records.
 */
#include "host/zip/central_directory.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/zip/entry_name.hpp"
#include "host/zip/extra_field.hpp"
#include "host/zip/little_endian.hpp"

namespace rw::host::zip {

namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntrySize = 46;
// The comment length is a 16-bit field, so the end record lies within the last 22 + 65,535 bytes
// of the file.
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kZip64Field = 0x0001;

std::unexpected<std::string> not_a_zip(std::string_view why) {
  return std::unexpected("not a ZIP archive: " + std::string(why));
}

struct DirectoryLocation {
  std::uint64_t entry_count = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t record_offset = 0;  // of the end record that gives the three above
};

// Seeks, then reads exactly size bytes. A file that ends sooner gives an error naming what.
std::expected<std::vector<std::uint8_t>, std::string> read_at(BufferedFile& file,
                                                              std::uint64_t offset,
                                                              std::size_t size,
                                                              std::string_view what) {
  std::vector<std::uint8_t> bytes(size);
  file.seek(offset);
  auto read = file.read_exact(bytes, what);
  if (!read) return std::unexpected(read.error());
  return bytes;
}

std::expected<DirectoryLocation, std::string> read_zip64_end(BufferedFile& file,
                                                             std::uint64_t locator_offset) {
  auto locator = read_at(file, locator_offset, kZip64LocatorSize, "the ZIP64 locator");
  if (!locator) return std::unexpected(locator.error());
  // The locator's bytes 8 to 15 hold the ZIP64 end record's offset. That record must fit before
  // the locator: with the locator at 1,000, the offset may be at most 944.
  const std::uint64_t end_offset = read_le64(locator->data() + 8);
  if (end_offset > locator_offset || locator_offset - end_offset < kZip64EndSize) {
    return not_a_zip("damaged ZIP64 locator");
  }
  auto end = read_at(file, end_offset, kZip64EndSize, "the ZIP64 end record");
  if (!end) return std::unexpected(end.error());
  if (read_le32(end->data()) != kZip64EndSignature) return not_a_zip("damaged ZIP64 end record");
  // The entry count, directory size and directory offset sit at bytes 32, 40 and 48 of the ZIP64
  // end record.
  return DirectoryLocation{read_le64(end->data() + 32), read_le64(end->data() + 40),
                           read_le64(end->data() + 48), end_offset};
}

// Whether a field of the plain end record is saturated, leaving its value to ZIP64.
bool defers_to_zip64(const std::uint8_t* end) {
  // Bytes 8 and 10 are the entry counts, 12 is the directory size and 16 its offset; a field at
  // its largest value defers to ZIP64.
  return read_le16(end + 8) == 0xFFFF || read_le16(end + 10) == 0xFFFF ||
         read_le32(end + 12) == 0xFFFFFFFF || read_le32(end + 16) == 0xFFFFFFFF;
}

std::expected<DirectoryLocation, std::string> find_end_record(BufferedFile& file) {
  if (file.size() < kEndSize) return not_a_zip("the file is too short");
  const std::uint64_t tail_size = std::min<std::uint64_t>(file.size(), kEndSize + kMaxCommentSize);
  const std::uint64_t tail_offset = file.size() - tail_size;
  auto tail = read_at(file, tail_offset, static_cast<std::size_t>(tail_size), "the archive end");
  if (!tail) return std::unexpected(tail.error());
  // Starts at the last position where a whole 22-byte record fits and moves toward the start, so
  // the signature nearest the end is taken first. The unsigned at-- > 0 stops after position 0; a
  // tail of 22 bytes tries only 0.
  for (std::size_t at = tail->size() - kEndSize + 1; at-- > 0;) {
    const std::uint8_t* end = tail->data() + at;
    if (read_le32(end) != kEndSignature) continue;
    // A record whose comment length would run past the end of the file cannot be the real one, so
    // the search goes on.
    if (at + kEndSize + read_le16(end + 20) > tail->size()) continue;
    const std::uint64_t end_offset = tail_offset + at;
    // A ZIP64 locator, when present, sits exactly 20 bytes before the end record.
    if (end_offset >= kZip64LocatorSize) {
      const std::uint64_t locator_offset = end_offset - kZip64LocatorSize;
      auto signature = read_at(file, locator_offset, 4, "the ZIP64 locator");
      if (signature && read_le32(signature->data()) == kZip64LocatorSignature) {
        auto wide = read_zip64_end(file, locator_offset);
        // The signature may be chance bytes of the directory before a record that needs no ZIP64.
        if (wide || defers_to_zip64(end)) return wide;
      }
    }
    // The total entry count at byte 10 is used, not the count for this disk at byte 8.
    return DirectoryLocation{read_le16(end + 10), read_le32(end + 12), read_le32(end + 16),
                             end_offset};
  }
  return not_a_zip("no end of central directory record");
}

// A directory that reaches into or past its end record is damage, even one of no entries.
std::expected<DirectoryLocation, std::string> locate_directory(BufferedFile& file) {
  auto location = find_end_record(file);
  if (!location) return location;
  // The check is written with a subtraction so that offset plus size cannot overflow.
  const auto ends_by = [&](std::uint64_t limit) {
    return location->offset <= limit && limit - location->offset >= location->size;
  };
  // Each header takes at least 46 bytes, so a size of 460 allows at most 10 entries. A larger
  // count is damage, and the check also bounds the reserve below.
  if (!ends_by(file.size()) || location->entry_count > location->size / kEntrySize) {
    return not_a_zip("the central directory lies outside the file");
  }
  if (!ends_by(location->record_offset)) {
    return not_a_zip("the central directory does not end before its end record");
  }
  return location;
}

// Sizes and the offset that do not fit 32 bits are 0xFFFFFFFF in the header and follow, in
// this order, in the ZIP64 extra field.
std::expected<void, std::string> apply_zip64_field(ZipEntry& entry,
                                                   std::span<const std::uint8_t> extra) {
  // Only saturated values are read from the field, each taking the next 8 bytes. If only the
  // offset is saturated, it comes from the field's first 8 bytes.
  std::uint64_t* const wide_values[] = {&entry.plain_size, &entry.compressed_size,
                                        &entry.local_header_offset};
  const auto field = find_extra_field(extra, kZip64Field);
  std::size_t at = 0;
  for (std::uint64_t* value : wide_values) {
    if (*value != 0xFFFFFFFF) continue;
    if (!field || field->size() < at + 8) return not_a_zip("damaged ZIP64 extra field");
    *value = read_le64(field->data() + at);
    at += 8;
  }
  return {};
}

std::expected<ZipEntry, std::string> read_entry(BufferedFile& file) {
  std::array<std::uint8_t, kEntrySize> header{};
  if (auto read = file.read_exact(header, "the central directory"); !read) {
    return std::unexpected(read.error());
  }
  if (read_le32(header.data()) != kEntrySignature) return not_a_zip("damaged central directory");
  // The name, extra field and comment lengths sit at bytes 28, 30 and 32. The three parts follow
  // the header in that order.
  const std::size_t name_size = read_le16(&header[28]);
  const std::size_t extra_size = read_le16(&header[30]);
  const std::size_t comment_size = read_le16(&header[32]);
  // The comment is read and dropped so that the file is left at the start of the next header.
  std::vector<std::uint8_t> variable(name_size + extra_size + comment_size);
  if (auto read = file.read_exact(variable, "the central directory"); !read) {
    return std::unexpected(read.error());
  }
  const std::string_view raw_name(reinterpret_cast<const char*>(variable.data()), name_size);
  const std::span<const std::uint8_t> extra(variable.data() + name_size, extra_size);

  ZipEntry entry;
  entry.flags = read_le16(&header[8]);
  entry.method = read_le16(&header[10]);
  entry.crc32 = read_le32(&header[16]);
  entry.compressed_size = read_le32(&header[20]);
  entry.plain_size = read_le32(&header[24]);
  entry.local_header_offset = read_le32(&header[42]);
  entry.name = decode_entry_name(raw_name, entry.flags, extra);
  // This must follow the 32-bit reads, since it replaces only the values that came out saturated.
  if (auto wide = apply_zip64_field(entry, extra); !wide) return std::unexpected(wide.error());
  return entry;
}

}  // namespace

std::expected<std::vector<ZipEntry>, std::string> read_central_directory(BufferedFile& file) {
  auto location = locate_directory(file);
  if (!location) return std::unexpected(location.error());
  std::vector<ZipEntry> entries;
  // The count is bounded by the size check in locate_directory, so this reserve cannot be huge.
  entries.reserve(static_cast<std::size_t>(location->entry_count));
  file.seek(location->offset);
  // Headers are read back to back from the directory's offset, as many as the end record counts.
  for (std::uint64_t i = 0; i < location->entry_count; ++i) {
    auto entry = read_entry(file);
    if (!entry) return std::unexpected(entry.error());
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace rw::host::zip
