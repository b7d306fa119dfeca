#include "jobs/source_length.hpp"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using rw::jobs::length_from_packets;
using rw::jobs::length_from_streams;

TEST(LengthFromStreams, TheLongestStatedStreamLength) {
  const struct {
    const char* streams;
    std::optional<double> length;
  } cases[] = {
      {R"([{"duration":"4.966667"},{"duration":"5.008000"}])", 5.008},
      // Matroska states each stream's length in a tag.
      {R"([{"tags":{"DURATION":"00:00:05.007000000"}},{"tags":{"DURATION":"01:02:03.5"}}])",
       3723.5},
      {R"([{"duration":"2.5","tags":{"DURATION":"00:00:09.000000000"}}])", 2.5},
      {R"([{"tags":{"ENCODER":"Lavc59"}},{"duration":"N/A"},5,{"tags":{"DURATION":"5.0"}}])",
       std::nullopt},
      {R"([{"tags":{"DURATION":"00:-1:05.0"}},{"tags":{"DURATION":"00:00:-5"}}])", std::nullopt},
      {R"([{"duration":"0.000000"}])", std::nullopt},
      {R"({"duration":"5"})", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto length = length_from_streams(Json::parse(c.streams));
    ASSERT_EQ(length.has_value(), c.length.has_value()) << c.streams;
    if (length) {
      EXPECT_DOUBLE_EQ(*length, *c.length) << c.streams;
    }
  }
}

TEST(LengthFromPackets, FromTheFirstStartToTheLastEnd) {
  const struct {
    const char* listing;
    std::optional<double> length;
  } cases[] = {
      // Audio starts before the picture and ends after it; packets come in file order.
      {"-0.007000,0.020000\n0.007000,0.033000\n4.967000,0.033000\n4.994000,0.020000,\n", 5.021},
      {"1.000000,N/A\n3.000000,0.500000\n2.000000,2.000000\n", 3.0},
      {"N/A,N/A,0.033333\nN/A,0.033333\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto length = length_from_packets(c.listing);
    ASSERT_EQ(length.has_value(), c.length.has_value()) << c.listing;
    if (length) {
      EXPECT_NEAR(*length, *c.length, 1e-9) << c.listing;
    }
  }
}

}  // namespace
