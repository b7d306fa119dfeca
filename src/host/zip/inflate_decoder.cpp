/*
 * Adapts zlib's inflate to PushDecoder for Deflate entries: each step points the stream at the
 * given input and output spans and reports how much of each was used.
 */
#include <zlib.h>

#include "host/zip/decoder.hpp"

namespace rw::host::zip {

namespace {

class InflateDecoder : public PushDecoder {
 public:
  explicit InflateDecoder(CompressedInput& input) : PushDecoder(input) {}
  ~InflateDecoder() override { inflateEnd(&stream_); }

  // A negative window size makes zlib read raw Deflate data, with no zlib header or checksum
  // around it.
  bool start() { return inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }

 protected:
  std::expected<Step, std::string> step(std::span<const std::uint8_t> in,
                                        std::span<std::uint8_t> out) override {
    stream_.next_in = const_cast<Bytef*>(in.data());
    stream_.avail_in = static_cast<uInt>(in.size());
    stream_.next_out = out.data();
    stream_.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream_, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress with these buffers; PushDecoder::read decides whether
    // that is truncation.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      return std::unexpected(std::string("Deflate data is corrupt: ") +
                             (stream_.msg ? stream_.msg : "inflate failed"));
    }
    return Step{in.size() - stream_.avail_in, out.size() - stream_.avail_out,
                result == Z_STREAM_END};
  }

 private:
  z_stream stream_{};
};

}  // namespace

std::expected<std::unique_ptr<Decoder>, std::string> make_inflate_decoder(CompressedInput& input) {
  auto decoder = std::make_unique<InflateDecoder>(input);
  if (!decoder->start()) return std::unexpected(std::string("cannot start the Deflate decoder"));
  return decoder;
}

}  // namespace rw::host::zip
