#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/zip/buffered_file.hpp"

namespace rw::host::zip {

// The compressed bytes of one entry: a bounded stretch of the archive file.
class CompressedInput {
 public:
  CompressedInput(BufferedFile& file, std::uint64_t size) : file_(file), remaining_(size) {}

  bool at_end() const { return remaining_ == 0; }
  // The next bytes (at most one read buffer); an empty span once the stretch is used up.
  std::expected<std::span<const std::uint8_t>, std::string> next_chunk();
  std::expected<void, std::string> read_exact(std::span<std::uint8_t> out);
  // The next bytes into `out` (up to its size); 0 once the stretch is used up.
  std::expected<std::size_t, std::string> read_into(std::span<std::uint8_t> out);

 private:
  BufferedFile& file_;
  std::uint64_t remaining_;
};

// Every decompressor streams the same way: it pulls compressed bytes from its input and fills
// the caller's buffer with plain bytes.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Up to out.size() plain bytes; 0 once the data has ended.
  virtual std::expected<std::size_t, std::string> read(std::span<std::uint8_t> out) = 0;
};

// A decoder over a library with a push interface (bytes in, bytes out, per step).
class PushDecoder : public Decoder {
 public:
  explicit PushDecoder(CompressedInput& input) : input_(input) {}
  std::expected<std::size_t, std::string> read(std::span<std::uint8_t> out) final;

 protected:
  struct Step {
    std::size_t consumed = 0;
    std::size_t produced = 0;
    bool ended = false;
  };
  virtual std::expected<Step, std::string> step(std::span<const std::uint8_t> in,
                                                std::span<std::uint8_t> out) = 0;

 private:
  static constexpr std::size_t kInputSize = 64 * 1024;

  CompressedInput& input_;
  std::vector<std::uint8_t> input_buffer_ = std::vector<std::uint8_t>(kInputSize);
  std::span<const std::uint8_t> pending_;
  bool ended_ = false;
};

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;
inline constexpr std::uint16_t kMethodDeflate64 = 9;
inline constexpr std::uint16_t kMethodBzip2 = 12;
inline constexpr std::uint16_t kMethodLzma = 14;
inline constexpr std::uint16_t kMethodZstd = 93;
inline constexpr std::uint16_t kMethodXz = 95;

bool is_supported_method(std::uint16_t method);

// The decoder of `method` over `input`; `plain_size` is the entry's uncompressed size.
std::expected<std::unique_ptr<Decoder>, std::string> make_decoder(std::uint16_t method,
                                                                  CompressedInput& input,
                                                                  std::uint64_t plain_size);

// One factory per decompressor.
std::unique_ptr<Decoder> make_stored_decoder(CompressedInput& input);
std::expected<std::unique_ptr<Decoder>, std::string> make_inflate_decoder(CompressedInput& input);
std::unique_ptr<Decoder> make_deflate64_decoder(CompressedInput& input);
std::expected<std::unique_ptr<Decoder>, std::string> make_bzip2_decoder(CompressedInput& input);
std::expected<std::unique_ptr<Decoder>, std::string> make_lzma_decoder(CompressedInput& input,
                                                                       std::uint64_t plain_size);
std::expected<std::unique_ptr<Decoder>, std::string> make_xz_decoder(CompressedInput& input);
std::expected<std::unique_ptr<Decoder>, std::string> make_zstd_decoder(CompressedInput& input);

}  // namespace rw::host::zip
