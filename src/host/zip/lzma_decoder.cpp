#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/zip/decoder.hpp"
#include "host/zip/little_endian.hpp"

namespace rw::host::zip {

namespace {

// Whatever an entry announces, decoding it takes no more memory than this.
constexpr std::uint64_t kMemoryLimit = 256 << 20;
constexpr std::uint64_t kSmallestDictionary = 4096;  // liblzma's minimum

std::string too_much_memory(std::string_view format, std::uint64_t needed) {
  constexpr std::uint64_t kMiB = 1 << 20;
  return std::string(format) + " decoding needs " + std::to_string((needed + kMiB - 1) / kMiB) +
         " MiB of memory, more than the " + std::to_string(kMemoryLimit / kMiB) + " MiB allowed";
}

class LzmaDecoder : public PushDecoder {
 public:
  explicit LzmaDecoder(CompressedInput& input) : PushDecoder(input) {}
  ~LzmaDecoder() override { lzma_end(&stream_); }

  lzma_stream& stream() { return stream_; }

 protected:
  std::expected<Step, std::string> step(std::span<const std::uint8_t> in,
                                        std::span<std::uint8_t> out) override {
    stream_.next_in = in.data();
    stream_.avail_in = in.size();
    stream_.next_out = out.data();
    stream_.avail_out = out.size();
    const lzma_ret result = lzma_code(&stream_, LZMA_RUN);
    // Only the XZ decoder runs with a limit: an LZMA entry's need is known before it starts.
    if (result == LZMA_MEMLIMIT_ERROR) {
      return std::unexpected(too_much_memory("XZ", lzma_memusage(&stream_)));
    }
    if (result != LZMA_OK && result != LZMA_STREAM_END && result != LZMA_BUF_ERROR) {
      return std::unexpected("LZMA data is corrupt (error " + std::to_string(result) + ")");
    }
    return Step{in.size() - stream_.avail_in, out.size() - stream_.avail_out,
                result == LZMA_STREAM_END};
  }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

}  // namespace

// ZIP's LZMA entries start with a version (2 bytes), the properties' size (2 bytes, 5) and
// the properties; the plain size comes from the directory, an end marker may follow.
std::expected<std::unique_ptr<Decoder>, std::string> make_lzma_decoder(CompressedInput& input,
                                                                       std::uint64_t plain_size) {
  std::array<std::uint8_t, 4> header{};
  if (auto read = input.read_exact(header); !read) return std::unexpected(read.error());
  std::array<std::uint8_t, 5> properties{};  // lc/lp/pb and the dictionary size
  if (read_le16(header.data() + 2) != properties.size()) {
    return std::unexpected(std::string("LZMA entry has an unknown properties header"));
  }
  if (auto read = input.read_exact(properties); !read) return std::unexpected(read.error());

  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, properties.data(), properties.size()) !=
      LZMA_OK) {
    return std::unexpected(std::string("LZMA entry has invalid properties"));
  }
  const std::unique_ptr<lzma_options_lzma, decltype(&std::free)> options(
      static_cast<lzma_options_lzma*>(filters[0].options), &std::free);
  options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  options->ext_size_low = static_cast<std::uint32_t>(plain_size);
  options->ext_size_high = static_cast<std::uint32_t>(plain_size >> 32);
  // No match reaches back past the entry's start, so more dictionary than the entry is unused.
  options->dict_size = static_cast<std::uint32_t>(
      std::max(kSmallestDictionary, std::min<std::uint64_t>(options->dict_size, plain_size)));
  if (const std::uint64_t needed = lzma_raw_decoder_memusage(filters); needed > kMemoryLimit) {
    return std::unexpected(too_much_memory("LZMA", needed));
  }

  auto decoder = std::make_unique<LzmaDecoder>(input);
  const lzma_ret started = lzma_raw_decoder(&decoder->stream(), filters);
  if (started != LZMA_OK) return std::unexpected(std::string("cannot start the LZMA decoder"));
  return decoder;
}

std::expected<std::unique_ptr<Decoder>, std::string> make_xz_decoder(CompressedInput& input) {
  auto decoder = std::make_unique<LzmaDecoder>(input);
  if (lzma_stream_decoder(&decoder->stream(), kMemoryLimit, 0) != LZMA_OK) {
    return std::unexpected(std::string("cannot start the XZ decoder"));
  }
  return decoder;
}

}  // namespace rw::host::zip
