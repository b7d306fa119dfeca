#include <lzma.h>

#include <array>
#include <cstdlib>

#include "host/zip/decoder.hpp"
#include "host/zip/little_endian.hpp"

namespace rw::host::zip {

namespace {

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
  auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
  options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  options->ext_size_low = static_cast<std::uint32_t>(plain_size);
  options->ext_size_high = static_cast<std::uint32_t>(plain_size >> 32);

  auto decoder = std::make_unique<LzmaDecoder>(input);
  const lzma_ret started = lzma_raw_decoder(&decoder->stream(), filters);
  std::free(filters[0].options);
  if (started != LZMA_OK) return std::unexpected(std::string("cannot start the LZMA decoder"));
  return decoder;
}

std::expected<std::unique_ptr<Decoder>, std::string> make_xz_decoder(CompressedInput& input) {
  auto decoder = std::make_unique<LzmaDecoder>(input);
  if (lzma_stream_decoder(&decoder->stream(), UINT64_MAX, 0) != LZMA_OK) {
    return std::unexpected(std::string("cannot start the XZ decoder"));
  }
  return decoder;
}

}  // namespace rw::host::zip
