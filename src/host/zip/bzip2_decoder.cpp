/*
 * Decompresses bzip2 entry data with libbz2 for the PushDecoder base, which hands it input spans
 * and output space. make_bzip2_decoder builds the decoder and initialises the stream. Each call to
 * step makes one BZ2_bzDecompress call and reports the bytes consumed and produced and whether the
 * stream ended.
 */
#include <bzlib.h>

#include "host/zip/decoder.hpp"

namespace rw::host::zip {

namespace {

class Bzip2Decoder : public PushDecoder {
 public:
  explicit Bzip2Decoder(CompressedInput& input) : PushDecoder(input) {}
  ~Bzip2Decoder() override {
    // The stream is ended only if BZ2_bzDecompressInit succeeded.
    if (started_) BZ2_bzDecompressEnd(&stream_);
  }

  // The two zeros ask for no diagnostic output and the normal, not the small-memory, algorithm.
  bool start() { return started_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK; }

 protected:
  std::expected<Step, std::string> step(std::span<const std::uint8_t> in,
                                        std::span<std::uint8_t> out) override {
    // libbz2's stream fields are non-const char pointers, hence the casts.
    stream_.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(in.data()));
    stream_.avail_in = static_cast<unsigned>(in.size());
    stream_.next_out = reinterpret_cast<char*>(out.data());
    stream_.avail_out = static_cast<unsigned>(out.size());
    const int result = BZ2_bzDecompress(&stream_);
    if (result != BZ_OK && result != BZ_STREAM_END) {
      return std::unexpected("bzip2 data is corrupt (error " + std::to_string(result) + ")");
    }
    // Consumed and produced counts are what libbz2 left unused subtracted from what it was given:
    // 100 bytes in with 30 left gives 70 consumed.
    return Step{in.size() - stream_.avail_in, out.size() - stream_.avail_out,
                result == BZ_STREAM_END};
  }

 private:
  bz_stream stream_{};
  bool started_ = false;
};

}  // namespace

std::expected<std::unique_ptr<Decoder>, std::string> make_bzip2_decoder(CompressedInput& input) {
  auto decoder = std::make_unique<Bzip2Decoder>(input);
  // On a failed start the unique_ptr destroys the decoder, and started_ is false, so no end call
  // is made.
  if (!decoder->start()) return std::unexpected(std::string("cannot start the bzip2 decoder"));
  return decoder;
}

}  // namespace rw::host::zip
