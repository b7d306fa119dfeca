/*
 * Adapts a Zstandard streaming decoder to PushDecoder. Each step gives the stream the offered
 * input and output spans. It reports how many bytes were consumed and produced, and whether the
 * frame is complete.
 */
#include <zstd.h>

#include "host/zip/decoder.hpp"

namespace rw::host::zip {

namespace {

class ZstdDecoder : public PushDecoder {
 public:
  explicit ZstdDecoder(CompressedInput& input)
      : PushDecoder(input), stream_(ZSTD_createDStream()) {}
  ~ZstdDecoder() override { ZSTD_freeDStream(stream_); }

  // ZSTD_createDStream returns null when it cannot allocate, so make_zstd_decoder checks this
  // before any step.
  bool started() const { return stream_ != nullptr; }

 protected:
  std::expected<Step, std::string> step(std::span<const std::uint8_t> in,
                                        std::span<std::uint8_t> out) override {
    ZSTD_inBuffer source{in.data(), in.size(), 0};
    ZSTD_outBuffer target{out.data(), out.size(), 0};
    // Both buffer positions start at 0, so afterwards they are exactly this step's counts.
    const std::size_t result = ZSTD_decompressStream(stream_, &target, &source);
    if (ZSTD_isError(result)) {
      return std::unexpected(std::string("Zstandard data is corrupt: ") +
                             ZSTD_getErrorName(result));
    }
    // An entry holds one frame: 0 means it is decoded and flushed.
    return Step{source.pos, target.pos, result == 0};
  }

 private:
  ZSTD_DStream* stream_;
};

}  // namespace

std::expected<std::unique_ptr<Decoder>, std::string> make_zstd_decoder(CompressedInput& input) {
  auto decoder = std::make_unique<ZstdDecoder>(input);
  if (!decoder->started()) {
    return std::unexpected(std::string("cannot start the Zstandard decoder"));
  }
  return decoder;
}

}  // namespace rw::host::zip
