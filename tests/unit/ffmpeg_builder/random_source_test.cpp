/*
 * Exercises the per-thread generator from thread_random_source with many draws. Real draws stay
 * inside the closed range, even one spanning nearly all doubles. Equal ends return exactly that
 * value. Integer and index draws reach every value, both ends included, and a second thread gets a
 * different object.
 */
#include "ffmpeg_builder/random_source.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using rw::ffmpeg_builder::RandomSource;
using rw::ffmpeg_builder::thread_random_source;

TEST(ThreadRandomSource, RealDrawsStayInClosedRange) {
  RandomSource& random = thread_random_source();
  const struct {
    double low;
    double high;
  } ranges[] = {{-0.05, 0.05}, {0.95, 1.05}, {1.0, 1.2}, {-1e308, 1e308}, {-3, -2}};
  for (const auto& range : ranges) {
    // The ±1e308 range is 2e308 wide, which is more than the largest finite double, so a draw that
    // goes through that width would leave the range.
    for (int i = 0; i < 20000; ++i) {
      const double value = random.real_in(range.low, range.high);
      ASSERT_TRUE(range.low <= value && value <= range.high) << value;
    }
  }
}

TEST(ThreadRandomSource, EqualEndsGiveExactlyThatValue) {
  RandomSource& random = thread_random_source();
  for (double value : {0.3, -0.4, 1.25, 0.0, 1e-300}) {
    EXPECT_EQ(random.real_in(value, value), value);
  }
  EXPECT_EQ(random.integer_in(7, 7), 7);
  EXPECT_EQ(random.index_below(1), 0u);
}

TEST(ThreadRandomSource, IntegerAndIndexDrawsReachBothEnds) {
  RandomSource& random = thread_random_source();
  std::set<std::int32_t> integers;
  std::set<std::size_t> indexes;
  // 5000 draws over 71 integers and 3 indexes are expected to reach each value at least once.
  for (int i = 0; i < 5000; ++i) {
    const std::int32_t integer = random.integer_in(10, 80);
    ASSERT_TRUE(integer >= 10 && integer <= 80) << integer;
    integers.insert(integer);
    const std::size_t index = random.index_below(3);
    ASSERT_LT(index, 3u);
    indexes.insert(index);
  }
  // 71 is the inclusive count from 10 to 80.
  EXPECT_EQ(integers.size(), 71u);
  EXPECT_EQ(indexes.size(), 3u);
}

TEST(ThreadRandomSource, EachThreadHasItsOwnGenerator) {
  RandomSource* other = nullptr;
  // Only the address is kept, and it is taken while the other thread is still running.
  std::thread([&] { other = &thread_random_source(); }).join();
  EXPECT_NE(other, &thread_random_source());
}

}  // namespace
