/*
 * Runs parse_byte_range over a table of Range headers and resource sizes and checks the kind it
 * returns: the whole resource, a part with inclusive first and last bytes, or unsatisfiable. Each
 * RangeCase holds a header, a size and the expected result, and first and last are compared only
 * for parts.
 */
#include "assets/byte_range.hpp"

#include <gtest/gtest.h>

namespace rw::assets {
namespace {

using Kind = ByteRange::Kind;

struct RangeCase {
  const char* header;
  uint64_t size;
  Kind kind;
  uint64_t first;
  // Inclusive; like first, ignored unless the kind is kPart.
  uint64_t last;
};

class ByteRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ByteRangeTest, ReadsTheHeader) {
  const RangeCase& c = GetParam();
  const ByteRange range = parse_byte_range(c.header, c.size);
  EXPECT_EQ(range.kind, c.kind) << c.header;
  if (c.kind == Kind::kPart) {
    EXPECT_EQ(range.first, c.first) << c.header;
    EXPECT_EQ(range.last, c.last) << c.header;
  }
}

// With size 100, "bytes=90-500" ends at the last byte, 99, "bytes=-30" is the last 30 bytes, 70 to
// 99, and "bytes=-500" is all of them. A start at 100, a suffix of 0, or any range of an empty
// resource is unsatisfiable. Reversed bounds, two ranges, another unit or non-numbers fall back to
// the whole resource.
INSTANTIATE_TEST_SUITE_P(Cases, ByteRangeTest,
                         ::testing::Values(RangeCase{"", 100, Kind::kWhole, 0, 0},
                                           RangeCase{"bytes=0-", 100, Kind::kPart, 0, 99},
                                           RangeCase{"bytes=10-19", 100, Kind::kPart, 10, 19},
                                           RangeCase{"bytes=90-500", 100, Kind::kPart, 90, 99},
                                           RangeCase{"bytes=-30", 100, Kind::kPart, 70, 99},
                                           RangeCase{"bytes=-500", 100, Kind::kPart, 0, 99},
                                           RangeCase{"bytes=100-", 100, Kind::kUnsatisfiable, 0, 0},
                                           RangeCase{"bytes=-0", 100, Kind::kUnsatisfiable, 0, 0},
                                           RangeCase{"bytes=0-", 0, Kind::kUnsatisfiable, 0, 0},
                                           RangeCase{"bytes=20-10", 100, Kind::kWhole, 0, 0},
                                           RangeCase{"bytes=0-1,5-6", 100, Kind::kWhole, 0, 0},
                                           RangeCase{"items=0-1", 100, Kind::kWhole, 0, 0},
                                           RangeCase{"bytes=a-b", 100, Kind::kWhole, 0, 0}));

}  // namespace
}  // namespace rw::assets
