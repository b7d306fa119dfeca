#pragma once

#include <cstdint>
#include <string_view>

namespace rw::assets {

// What a request's Range header asks of a file of a given size.
struct ByteRange {
  enum class Kind { kWhole, kPart, kUnsatisfiable };
  Kind kind = Kind::kWhole;
  uint64_t first = 0;  // both ends included; valid for kPart
  uint64_t last = 0;
};

// Reads one "bytes=" range (first-last, first-, -suffix). A header that is absent, malformed or
// names several ranges asks for the whole file.
ByteRange parse_byte_range(std::string_view header, uint64_t size);

}  // namespace rw::assets
