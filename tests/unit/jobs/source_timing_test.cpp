#include "jobs/source_timing.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using rw::jobs::read_source_timing;

TEST(SourceTiming, EndsAndStepsOfEachStream) {
  // A picture at 30 frames a second with a still second after its 12th frame, out of order as
  // B-frames come, and a sound whose last packet has no duration.
  std::string listing;
  for (int frame = 0; frame < 24; ++frame) {
    const int shown = frame < 12 ? frame : frame + 30;
    listing += "0," + std::to_string(shown / 30.0) + ",0.033333\n";
    if (frame == 5) listing += "0,0.1,0.033333\n";  // shown twice: not a step
  }
  listing += "1,0.000000,0.021333\n1,0.021333,0.021333\n1,0.042667,N/A\n";
  listing += "\nnot,a,packet\n2,N/A,N/A\n";
  const auto timing = read_source_timing(listing);
  ASSERT_EQ(timing.streams.size(), 2u);
  EXPECT_NEAR(timing.streams.at(0).end, 53 / 30.0 + 0.033333, 1e-6);
  ASSERT_TRUE(timing.streams.at(0).typical_step);
  EXPECT_NEAR(*timing.streams.at(0).typical_step, 1 / 30.0, 1e-6);
  EXPECT_NEAR(timing.streams.at(1).end, 0.042667, 1e-6);
  EXPECT_FALSE(timing.streams.at(1).typical_step) << "too few steps";
}

TEST(SourceTiming, NothingReadGivesNoStream) {
  EXPECT_TRUE(read_source_timing("").streams.empty());
  EXPECT_TRUE(read_source_timing("0,N/A,0.04\n").streams.empty());
}

}  // namespace
