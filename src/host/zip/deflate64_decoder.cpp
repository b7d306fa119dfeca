// Deflate64 is Deflate with a 64 KiB window, length code 285 carrying 16 extra bits (lengths up
// to 65,538) and the distance codes 30 and 31. zlib does not read it, so it is decoded here.
#include <array>
#include <vector>

#include "host/zip/decoder.hpp"

namespace rw::host::zip {

namespace {

// A power of two, so window positions wrap with a mask instead of a modulo.
constexpr std::size_t kWindowSize = 1 << 16;
constexpr int kMaxCodeBits = 15;

// Indexed by symbol minus 257: symbol 266 is index 9, base 13 with 1 extra bit, so its lengths are
// 13 or 14.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Indexed by distance symbol; code 31 reaches 49,153 + (2^14 - 1) = 65,536, the whole window.
constexpr std::array<std::uint32_t, 32> kDistanceBase = {
    1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
    49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3, 4,
                                                         4,  5,  5,  6,  6,  7,  7,  8,  8,  9, 9,
                                                         10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The order in which a dynamic header lists the code-length code's lengths.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
  // count[n] is the number of symbols with an n-bit code; index 0 is cleared because length 0
  // means the symbol is unused.
  std::array<std::uint16_t, kMaxCodeBits + 1> count{};
  std::vector<std::uint16_t> symbol;

  bool build(std::span<const std::uint8_t> lengths) {
    count.fill(0);
    for (std::uint8_t length : lengths) ++count[length];
    count[0] = 0;
    // left counts the unused codes at each length; it starts at 1 and doubles per bit. Three 1-bit
    // lengths give 2 - 3 = -1, an oversubscribed code, which is rejected. An incomplete code is
    // accepted.
    int left = 1;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
      left = (left << 1) - count[bits];
      if (left < 0) return false;  // more codes than the lengths allow
    }
    std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
    // offset[n] is where the first n-bit symbol goes, so symbols end up sorted by length, then by
    // value: lengths {2,1,3,3} give symbol = {1,0,2,3}.
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) offset[bits + 1] = offset[bits] + count[bits];
    symbol.assign(lengths.size(), 0);
    for (std::size_t value = 0; value < lengths.size(); ++value) {
      if (lengths[value] != 0) symbol[offset[lengths[value]]++] = static_cast<std::uint16_t>(value);
    }
    return true;
  }
};

class Deflate64Decoder : public Decoder {
 public:
  explicit Deflate64Decoder(CompressedInput& input) : input_(input), window_(kWindowSize) {}

  // Runs the state machine until out is full or the final block ends. Header states produce
  // nothing, so several steps may run per call. Once kEnd is reached every call returns 0.
  std::expected<std::size_t, std::string> read(std::span<std::uint8_t> out) override {
    std::size_t produced = 0;
    while (produced < out.size() && state_ != State::kEnd) {
      std::expected<void, std::string> done;
      switch (state_) {
        case State::kBlockHeader:
          done = read_block_header();
          break;
        case State::kStored:
          done = copy_stored(out, produced);
          break;
        case State::kCodes:
          done = decode_codes(out, produced);
          break;
        case State::kEnd:
          break;
      }
      if (!done) return std::unexpected(done.error());
    }
    return produced;
  }

 private:
  enum class State { kBlockHeader, kStored, kCodes, kEnd };

  static std::unexpected<std::string> corrupt(std::string_view why) {
    return std::unexpected("Deflate64 data is corrupt: " + std::string(why));
  }

  // Bits are added above those already held, a whole byte at a time, so the stream is read least
  // significant bit first. At most count + 7 bits are held, well inside 64.
  std::expected<void, std::string> need_bits(int count) {
    while (bit_count_ < count) {
      if (chunk_.empty()) {
        auto chunk = input_.next_chunk();
        if (!chunk) return std::unexpected(chunk.error());
        if (chunk->empty()) return corrupt("the data ends too early");
        chunk_ = *chunk;
      }
      bits_ |= static_cast<std::uint64_t>(chunk_.front()) << bit_count_;
      chunk_ = chunk_.subspan(1);
      bit_count_ += 8;
    }
    return {};
  }

  std::expected<std::uint32_t, std::string> take_bits(int count) {
    if (auto ready = need_bits(count); !ready) return std::unexpected(ready.error());
    // A count of 0 gives a mask of 0 and returns 0 without touching the input; the tables'
    // zero-extra-bit entries rely on this.
    const auto value = static_cast<std::uint32_t>(bits_ & ((std::uint64_t{1} << count) - 1));
    bits_ >>= count;
    bit_count_ -= count;
    return value;
  }

  // Huffman codes are sent most significant bit first, so bits are taken one at a time. value -
  // first is the position among the codes of the current length. With the fixed distance code (32
  // codes of 5 bits), lengths 1 to 4 hold no codes, and the five bits read are the symbol itself.
  std::expected<std::uint16_t, std::string> decode_symbol(const Huffman& code) {
    int value = 0;
    int first = 0;
    int index = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
      auto bit = take_bits(1);
      if (!bit) return std::unexpected(bit.error());
      value |= static_cast<int>(*bit);
      const int count = code.count[bits];
      if (value - first < count) return code.symbol[index + value - first];
      index += count;
      first = (first + count) << 1;
      value <<= 1;
    }
    return corrupt("an invalid Huffman code");
  }

  std::expected<void, std::string> read_block_header() {
    // The final-block bit is acted on only at the next header, after that block's data has been
    // emitted.
    if (last_block_) {
      state_ = State::kEnd;
      return {};
    }
    auto header = take_bits(3);
    if (!header) return std::unexpected(header.error());
    last_block_ = (*header & 1) != 0;
    // Bits 1-2 give the block type: 0 stored, 1 fixed codes, 2 dynamic codes; 3 is reserved.
    switch (*header >> 1) {
      case 0:
        return start_stored();
      case 1:
        return use_fixed_codes();
      case 2:
        return read_dynamic_codes();
      default:
        return corrupt("an invalid block type");
    }
  }

  std::expected<void, std::string> start_stored() {
    // Stored data starts on a byte boundary. Bytes enter bits_ whole, so dropping bit_count_ % 8
    // bits leaves only whole buffered bytes. The 16-bit reads below and copy_stored use those
    // bytes before any new chunk.
    bits_ >>= bit_count_ % 8;
    bit_count_ -= bit_count_ % 8;
    auto length = take_bits(16);
    if (!length) return std::unexpected(length.error());
    auto complement = take_bits(16);
    if (!complement) return std::unexpected(complement.error());
    // The length is followed by its ones' complement: length 0x0005 must be followed by 0xFFFA.
    if ((*length ^ 0xFFFF) != *complement) return corrupt("a stored block's length is damaged");
    stored_left_ = *length;
    state_ = State::kStored;
    return {};
  }

  std::expected<void, std::string> copy_stored(std::span<std::uint8_t> out, std::size_t& produced) {
    while (stored_left_ > 0 && produced < out.size()) {
      auto byte = take_bits(8);
      if (!byte) return std::unexpected(byte.error());
      put(static_cast<std::uint8_t>(*byte), out, produced);
      --stored_left_;
    }
    // When out fills first, the state stays kStored and the next read resumes the copy.
    if (stored_left_ == 0) state_ = State::kBlockHeader;
    return {};
  }

  std::expected<void, std::string> use_fixed_codes() {
    // The fixed code gives 0-143 eight bits, 144-255 nine, 256-279 seven and 280-287 eight. All 32
    // distance symbols are 5 bits, including 30 and 31.
    std::array<std::uint8_t, 288> literal_lengths{};
    std::fill(literal_lengths.begin(), literal_lengths.begin() + 144, 8);
    std::fill(literal_lengths.begin() + 144, literal_lengths.begin() + 256, 9);
    std::fill(literal_lengths.begin() + 256, literal_lengths.begin() + 280, 7);
    std::fill(literal_lengths.begin() + 280, literal_lengths.end(), 8);
    std::array<std::uint8_t, 32> distance_lengths{};
    distance_lengths.fill(5);
    literals_.build(literal_lengths);
    distances_.build(distance_lengths);
    state_ = State::kCodes;
    return {};
  }

  std::expected<void, std::string> read_dynamic_codes() {
    auto literal_count = take_bits(5);
    if (!literal_count) return std::unexpected(literal_count.error());
    auto distance_count = take_bits(5);
    if (!distance_count) return std::unexpected(distance_count.error());
    auto code_length_count = take_bits(4);
    if (!code_length_count) return std::unexpected(code_length_count.error());
    // The header counts are biased: 257-288 literal/length codes, 1-32 distance codes and 4-19
    // code-length codes.
    const std::uint32_t literals = *literal_count + 257;
    const std::uint32_t distances = *distance_count + 1;

    std::array<std::uint8_t, 19> code_length_lengths{};
    for (std::uint32_t i = 0; i < *code_length_count + 4; ++i) {
      auto length = take_bits(3);
      if (!length) return std::unexpected(length.error());
      code_length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(*length);
    }
    Huffman code_lengths;
    if (!code_lengths.build(code_length_lengths)) return corrupt("an invalid code-length code");

    // Both tables' lengths are decoded as one run, so a repeat may run from the last literal
    // length into the distance lengths.
    std::vector<std::uint8_t> lengths(literals + distances, 0);
    for (std::size_t i = 0; i < lengths.size();) {
      auto symbol = decode_symbol(code_lengths);
      if (!symbol) return std::unexpected(symbol.error());
      if (*symbol < 16) {
        lengths[i++] = static_cast<std::uint8_t>(*symbol);
        continue;
      }
      // 16 repeats the previous length 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
      if (*symbol == 16 && i == 0) return corrupt("a repeat with no length before it");
      const std::uint8_t repeated = *symbol == 16 ? lengths[i - 1] : 0;
      const int extra_bits = *symbol == 16 ? 2 : *symbol == 17 ? 3 : 7;
      const std::uint32_t minimum = *symbol == 18 ? 11 : 3;
      auto times = take_bits(extra_bits);
      if (!times) return std::unexpected(times.error());
      const std::uint32_t count = *times + minimum;
      // With 2 slots left, a symbol 17 asking for 3 zeros is rejected rather than writing past the
      // end.
      if (i + count > lengths.size()) return corrupt("code lengths run past their count");
      std::fill_n(lengths.begin() + static_cast<std::ptrdiff_t>(i), count, repeated);
      i += count;
    }
    // Symbol 256 ends a block; without a code for it, decode_codes could never leave the block.
    if (lengths[256] == 0) return corrupt("no end-of-block code");
    const std::span<const std::uint8_t> all(lengths);
    if (!literals_.build(all.first(literals)) || !distances_.build(all.subspan(literals))) {
      return corrupt("an invalid Huffman code table");
    }
    state_ = State::kCodes;
    return {};
  }

  std::expected<void, std::string> decode_codes(std::span<std::uint8_t> out,
                                                std::size_t& produced) {
    while (produced < out.size()) {
      if (match_left_ > 0) {
        // A match is copied one byte at a time through put, so a distance shorter than the length
        // repeats bytes just written: distance 1 with length 5 repeats the last byte five times.
        // When out fills mid-match, match_left_ keeps the rest for the next read.
        const std::size_t from = (window_pos_ - match_distance_) & (kWindowSize - 1);
        put(window_[from], out, produced);
        --match_left_;
        continue;
      }
      auto symbol = decode_symbol(literals_);
      if (!symbol) return std::unexpected(symbol.error());
      if (*symbol < 256) {
        put(static_cast<std::uint8_t>(*symbol), out, produced);
        continue;
      }
      if (*symbol == 256) {
        state_ = State::kBlockHeader;
        return {};
      }
      // Symbols 257-285 map to length codes 0-28; 286 and 287 exist in the fixed code but carry no
      // length.
      const std::size_t length_code = *symbol - 257u;
      if (length_code >= kLengthBase.size()) return corrupt("an invalid length code");
      auto length_extra = take_bits(kLengthExtra[length_code]);
      if (!length_extra) return std::unexpected(length_extra.error());
      auto distance_code = decode_symbol(distances_);
      if (!distance_code) return std::unexpected(distance_code.error());
      auto distance_extra = take_bits(kDistanceExtra[*distance_code]);
      if (!distance_extra) return std::unexpected(distance_extra.error());
      match_left_ = kLengthBase[length_code] + *length_extra;
      match_distance_ = kDistanceBase[*distance_code] + *distance_extra;
      // written_ stops at the window size, so once the window has filled any distance up to 65,536
      // is allowed. Before that, a match cannot reach back past the first byte output.
      if (match_distance_ > written_) return corrupt("a distance before the start of the data");
    }
    return {};
  }

  // Every output byte also goes into the ring window, which later matches copy from.
  void put(std::uint8_t byte, std::span<std::uint8_t> out, std::size_t& produced) {
    window_[window_pos_] = byte;
    window_pos_ = (window_pos_ + 1) & (kWindowSize - 1);
    if (written_ < kWindowSize) ++written_;
    out[produced++] = byte;
  }

  CompressedInput& input_;
  std::span<const std::uint8_t> chunk_;
  std::uint64_t bits_ = 0;
  int bit_count_ = 0;
  std::vector<std::uint8_t> window_;
  std::size_t window_pos_ = 0;
  std::size_t written_ = 0;  // bytes in the window, up to its size
  State state_ = State::kBlockHeader;
  bool last_block_ = false;
  std::uint32_t stored_left_ = 0;
  std::uint32_t match_left_ = 0;
  std::uint32_t match_distance_ = 0;
  Huffman literals_;
  Huffman distances_;
};

}  // namespace

std::unique_ptr<Decoder> make_deflate64_decoder(CompressedInput& input) {
  return std::make_unique<Deflate64Decoder>(input);
}

}  // namespace rw::host::zip
