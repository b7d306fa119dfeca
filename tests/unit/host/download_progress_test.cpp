/*
 * Checks ProgressMeter, which counts received bytes against a file size and signals progress at
 * most every 100 ms, and the JSON form of a DownloadProgress. Times are offsets from a default
 * time_point, so elapsed time is exact and the results do not depend on the clock.
 */
#include "host/download_progress.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using rw::host::DownloadProgress;
using rw::host::ProgressMeter;
using namespace std::chrono_literals;

TEST(ProgressMeter, WholePercentClampedCountAndAverageRate) {
  const auto start = ProgressMeter::Clock::time_point{};
  const struct {
    std::uint64_t filesize;
    std::uint64_t received;
    std::uint64_t transfered;
    double percentage;
  } cases[] = {
      {3000, 1000, 1000, 33.0},  {3000, 2999, 2999, 99.0}, {3000, 3000, 3000, 100.0},
      {3000, 5000, 3000, 100.0}, {0, 10, 0, 0.0},
  };
  // Transfered is capped at filesize: 5000 of 3000 gives 3000, and any count against a zero size
  // gives 0. The percentage is the whole percent rounded down, so 2999 of 3000 gives 99. The rate
  // is transfered bytes over the 2 s elapsed.
  for (const auto& c : cases) {
    ProgressMeter meter(c.filesize, start);
    meter.count(c.received, start + 2s);
    EXPECT_EQ(meter.progress().filesize, c.filesize);
    EXPECT_EQ(meter.progress().transfered, c.transfered) << c.received;
    EXPECT_EQ(meter.progress().percentage, c.percentage) << c.received;
    EXPECT_DOUBLE_EQ(meter.progress().transfer_rate, c.transfered / 2.0);
  }
}

TEST(ProgressMeter, AtMostOneEventPer100Milliseconds) {
  const auto start = ProgressMeter::Clock::time_point{};
  ProgressMeter meter(1000, start);
  EXPECT_FALSE(meter.count(1, start + 99ms + 999us));  // 99 whole milliseconds
  // The first event is due 100 ms after the start, and each later one needs 100 ms since the last
  // event. So 199 ms is refused and 230 ms allowed.
  EXPECT_TRUE(meter.count(1, start + 100ms));
  EXPECT_FALSE(meter.count(1, start + 150ms));
  EXPECT_FALSE(meter.count(1, start + 199ms));
  EXPECT_TRUE(meter.count(1, start + 230ms));
  // Each count call adds to the total, so five calls of one byte, reported or not, give 5.
  EXPECT_EQ(meter.progress().transfered, 5u);
}

TEST(DownloadProgress, CompactJsonInFieldOrderWithNonFiniteAsNull) {
  EXPECT_EQ(rw::host::download_progress_to_json({3000, 1000, 12.5, 33.0}).dump(),
            R"({"filesize":3000,"transfered":1000,"transfer_rate":12.5,"percentage":33.0})");
  EXPECT_EQ(
      rw::host::download_progress_to_json({1, 1, std::numeric_limits<double>::infinity(), 100.0})
          .dump(),
      R"({"filesize":1,"transfered":1,"transfer_rate":null,"percentage":100.0})");
  // A default progress writes its doubles as 0.0, unlike the integer fields.
  EXPECT_EQ(rw::host::download_progress_to_json({}).dump(),
            R"({"filesize":0,"transfered":0,"transfer_rate":0.0,"percentage":0.0})");
}

}  // namespace
