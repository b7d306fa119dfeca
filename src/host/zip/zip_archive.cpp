/*
 * Opens a ZIP archive by reading its central directory, then opens single entries on demand.
 * open_entry rejects encrypted or unsupported entries, reads the entry's local header to find
 * where its data starts, and bounds a CompressedInput to the compressed size. It then hands that
 * input to a decoder chosen by the method. EntryReader::read pulls decoded bytes, keeping a
 * running CRC-32 and byte count, and checks both against the directory once the data ends.
 */
#include "host/zip/zip_archive.hpp"

#include <zlib.h>

#include <array>

#include "host/zip/central_directory.hpp"
#include "host/zip/little_endian.hpp"

namespace rw::host::zip {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kFlagEncrypted = 1 << 0;
constexpr std::uint16_t kFlagStrongEncryption = 1 << 6;
constexpr std::uint16_t kMethodAes = 99;

}  // namespace

// A non-zero count is checked against the announced size at once, so an overlong entry fails on
// the read that passes it. A zero count is taken as the end, and only then are the total size and
// the CRC compared.
std::expected<std::size_t, std::string> EntryReader::read(std::span<std::uint8_t> out) {
  auto count = decoder_->read(out);
  if (!count) return std::unexpected(entry_.name + ": " + count.error());
  if (*count > 0) {
    // zlib's crc32 continues from the previous value, so feeding the chunks in order yields the
    // CRC of the whole entry. crc_ starts at 0, the start value zlib expects.
    crc_ = static_cast<std::uint32_t>(crc32(crc_, out.data(), static_cast<uInt>(*count)));
    size_ += *count;
    if (size_ > entry_.plain_size) {
      return std::unexpected(entry_.name + ": more data than the directory announces");
    }
    return count;
  }
  if (size_ != entry_.plain_size) {
    return std::unexpected(entry_.name + ": less data than the directory announces");
  }
  if (crc_ != entry_.crc32) return std::unexpected(entry_.name + ": CRC-32 mismatch");
  return 0;
}

std::expected<ZipArchive, std::string> ZipArchive::open(BufferedFile file) {
  auto entries = read_central_directory(file);
  if (!entries) return std::unexpected(entries.error());
  return ZipArchive(std::move(file), std::move(*entries));
}

std::expected<EntryReader, std::string> ZipArchive::open_entry(std::size_t index) {
  const ZipEntry& entry = entries_.at(index);
  if ((entry.flags & (kFlagEncrypted | kFlagStrongEncryption)) || entry.method == kMethodAes) {
    return std::unexpected(entry.name + ": encrypted entries are not supported");
  }
  if (!is_supported_method(entry.method)) {
    return std::unexpected(entry.name + ": unsupported compression method " +
                           std::to_string(entry.method));
  }
  std::array<std::uint8_t, kLocalHeaderSize> header{};
  file_->seek(entry.local_header_offset);
  if (auto read = file_->read_exact(header, "a local header"); !read) {
    return std::unexpected(entry.name + ": " + read.error());
  }
  if (read_le32(header.data()) != kLocalHeaderSignature) {
    return std::unexpected(entry.name + ": invalid local header");
  }
  // Data follows the 30-byte fixed header, the name and the extra field, whose lengths sit at
  // offsets 26 and 28. For example, offset 1000 with a name of 8 and an extra field of 20 gives
  // 1058.
  const std::uint64_t data_offset = entry.local_header_offset + kLocalHeaderSize +
                                    read_le16(&header[26]) + read_le16(&header[28]);
  // The second test subtracts instead of adding, so offset plus compressed size cannot overflow.
  if (data_offset > file_->size() || file_->size() - data_offset < entry.compressed_size) {
    return std::unexpected(entry.name + ": entry data runs past the end of the archive");
  }
  file_->seek(data_offset);
  auto input = std::make_unique<CompressedInput>(*file_, entry.compressed_size);
  auto decoder = make_decoder(entry.method, *input, entry.plain_size);
  if (!decoder) return std::unexpected(entry.name + ": " + decoder.error());
  return EntryReader(entry, std::move(input), std::move(*decoder));
}

}  // namespace rw::host::zip
