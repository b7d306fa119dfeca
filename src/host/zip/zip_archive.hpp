#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/zip/buffered_file.hpp"
#include "host/zip/decoder.hpp"

namespace rw::host::zip {

// One entry of the central directory.
struct ZipEntry {
  std::string name;  // decoded to UTF-8
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t plain_size = 0;
  std::uint64_t local_header_offset = 0;
};

// The decompressed bytes of one entry, with its CRC-32 and size checked at the end.
class EntryReader {
 public:
  EntryReader(const ZipEntry& entry, std::unique_ptr<CompressedInput> input,
              std::unique_ptr<Decoder> decoder)
      : entry_(entry), input_(std::move(input)), decoder_(std::move(decoder)) {}

  // Up to out.size() bytes; 0 at the end of a sound entry.
  std::expected<std::size_t, std::string> read(std::span<std::uint8_t> out);

 private:
  const ZipEntry& entry_;
  std::unique_ptr<CompressedInput> input_;
  std::unique_ptr<Decoder> decoder_;
  std::uint32_t crc_ = 0;
  std::uint64_t size_ = 0;
};

// A ZIP archive's directory, read through a buffered file; entries are opened one at a time.
class ZipArchive {
 public:
  static std::expected<ZipArchive, std::string> open(BufferedFile file);

  const std::vector<ZipEntry>& entries() const { return entries_; }
  // Opening another entry ends the reader of the previous one.
  std::expected<EntryReader, std::string> open_entry(std::size_t index);

 private:
  ZipArchive(BufferedFile file, std::vector<ZipEntry> entries)
      : file_(std::make_unique<BufferedFile>(std::move(file))), entries_(std::move(entries)) {}

  std::unique_ptr<BufferedFile> file_;
  std::vector<ZipEntry> entries_;
};

}  // namespace rw::host::zip
