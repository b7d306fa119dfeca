#include "request/json_read_errors.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ShortestRealText, PlainUpToSixteenDigitsScientificBeyond) {
  struct Case {
    double value;
    const char* text;
  };
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {36.0, "36.0"},
      {-2.5, "-2.5"},
      {123.456, "123.456"},
      {0.1, "0.1"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1.2345678901234568e24, "1.2345678901234568e24"},
      {1e-5, "0.00001"},
      {1.25e-5, "0.0000125"},
      {1e-6, "1e-6"},
      {-1.5e-7, "-1.5e-7"},
      {5e-324, "5e-324"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rw::request::shortest_real_text(c.value), c.text);
  }
}

}  // namespace
