/*
 * Turns one entry's compressed bytes into plain bytes. CompressedInput counts reads down from the
 * entry's compressed size, so no read crosses into the next record and a short file becomes an
 * error. Each Decoder pulls its bytes from a CompressedInput. PushDecoder keeps a 64 KiB buffer
 * and refills it only once step has consumed the previous fill. make_decoder picks the decoder by
 * method number.
 */
#include "host/zip/decoder.hpp"

#include <algorithm>

namespace rw::host::zip {

// Asks for min(remaining, buffer size) bytes, so with 10 left at most 10 come back. An empty read
// while bytes remain means the archive is shorter than its directory says.
std::expected<std::span<const std::uint8_t>, std::string> CompressedInput::next_chunk() {
  if (remaining_ == 0) return std::span<const std::uint8_t>();
  auto bytes = file_.read_some(
      static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, BufferedFile::kBufferSize)));
  if (!bytes) return bytes;
  if (bytes->empty())
    return std::unexpected(std::string("unexpected end of archive in entry data"));
  remaining_ -= bytes->size();
  return bytes;
}

std::expected<void, std::string> CompressedInput::read_exact(std::span<std::uint8_t> out) {
  // Checked before reading, so a request larger than the stretch fails without touching the file.
  if (out.size() > remaining_) {
    return std::unexpected(std::string("unexpected end of entry data"));
  }
  auto read = file_.read_exact(out, "entry data");
  if (read) remaining_ -= out.size();
  return read;
}

std::expected<std::size_t, std::string> CompressedInput::read_into(std::span<std::uint8_t> out) {
  if (remaining_ == 0) return 0;
  // The request is trimmed to what remains: a 64 KiB span with 100 bytes left asks for 100.
  auto count = file_.read_into(out.first(std::min<std::uint64_t>(remaining_, out.size())));
  if (!count) return count;
  if (*count == 0) return std::unexpected(std::string("unexpected end of archive in entry data"));
  remaining_ -= *count;
  return count;
}

std::expected<std::size_t, std::string> PushDecoder::read(std::span<std::uint8_t> out) {
  while (!ended_ && !out.empty()) {
    // Input left over from the last step is fed again before any refill, so no compressed byte is
    // skipped.
    if (pending_.empty() && !input_.at_end()) {
      auto count = input_.read_into(input_buffer_);
      if (!count) return std::unexpected(count.error());
      pending_ = std::span(input_buffer_).first(*count);
    }
    auto done = step(pending_, out);
    if (!done) return std::unexpected(done.error());
    pending_ = pending_.subspan(done->consumed);
    ended_ = done->ended;
    // Returns as soon as a step produces anything; unconsumed input stays in pending_ for the next
    // call.
    if (done->produced > 0) return done->produced;
    // A step that neither consumed nor produced, with no input left and no end seen, can never
    // progress. Without this check the loop would spin forever on truncated data.
    if (!ended_ && done->consumed == 0 && pending_.empty() && input_.at_end()) {
      return std::unexpected(std::string("compressed data ends too early"));
    }
  }
  return 0;
}

namespace {

class StoredDecoder : public Decoder {
 public:
  explicit StoredDecoder(CompressedInput& input) : input_(input) {}

  std::expected<std::size_t, std::string> read(std::span<std::uint8_t> out) override {
    return input_.read_into(out);
  }

 private:
  CompressedInput& input_;
};

}  // namespace

std::unique_ptr<Decoder> make_stored_decoder(CompressedInput& input) {
  return std::make_unique<StoredDecoder>(input);
}

bool is_supported_method(std::uint16_t method) {
  switch (method) {
    case kMethodStored:
    case kMethodDeflate:
    case kMethodDeflate64:
    case kMethodBzip2:
    case kMethodLzma:
    case kMethodZstd:
    case kMethodXz:
      return true;
    default:
      return false;
  }
}

// The cases here and in is_supported_method must match; only LZMA receives plain_size.
std::expected<std::unique_ptr<Decoder>, std::string> make_decoder(std::uint16_t method,
                                                                  CompressedInput& input,
                                                                  std::uint64_t plain_size) {
  switch (method) {
    case kMethodStored:
      return make_stored_decoder(input);
    case kMethodDeflate:
      return make_inflate_decoder(input);
    case kMethodDeflate64:
      return make_deflate64_decoder(input);
    case kMethodBzip2:
      return make_bzip2_decoder(input);
    case kMethodLzma:
      return make_lzma_decoder(input, plain_size);
    case kMethodZstd:
      return make_zstd_decoder(input);
    case kMethodXz:
      return make_xz_decoder(input);
    default:
      return std::unexpected("unsupported compression method " + std::to_string(method));
  }
}

}  // namespace rw::host::zip
