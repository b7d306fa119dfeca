#include "jobs/source_file_facts.hpp"

#include <gtest/gtest.h>

namespace {

using rw::ffmpeg_builder::FieldOrder;
using rw::jobs::idet_field_order;

std::string verdict(int top, int bottom, int progressive) {
  return "[Parsed_idet_0 @ 0x55] Multi frame detection: TFF: " + std::to_string(top) +
         " BFF: " + std::to_string(bottom) + " Progressive: " + std::to_string(progressive) +
         " Undetermined:     0\n";
}

TEST(IdetFieldOrder, OneOrderMustOutnumberTheOtherThreeToOne) {
  const struct {
    std::string log;
    std::optional<FieldOrder> order;
  } cases[] = {
      {verdict(51, 0, 0), FieldOrder::top_first},
      {verdict(3, 40, 7), FieldOrder::bottom_first},
      {verdict(30, 10, 10), FieldOrder::top_first},
      {verdict(26, 14, 11), std::nullopt},
      {verdict(0, 0, 50), std::nullopt},
      // FFmpeg 7 also prints the counts of a first, empty run: the last verdict counts.
      {verdict(0, 0, 0) + verdict(0, 50, 0), FieldOrder::bottom_first},
      {"[Parsed_idet_0 @ 0x55] Single frame detection: TFF: 50 BFF: 0 Progressive: 0\n",
       std::nullopt},
      {"Multi frame detection: TFF: many", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    EXPECT_EQ(idet_field_order(c.log), c.order);
  }
}

}  // namespace
