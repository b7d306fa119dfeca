/*
 * Pins two printers. format_real writes the fewest digits that read back as the same double, in
 * positional rather than exponent form, and writes NaN, inf and -inf for non-finite values.
 * format_fixed rounds the stored binary value to the given number of decimals, breaks exact ties
 * toward the even digit, and keeps the minus sign even when the result rounds to zero.
 */
#include "ffmpeg_builder/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using rw::ffmpeg_builder::format_fixed;
using rw::ffmpeg_builder::format_real;

TEST(FormatReal, ShortestRoundTripInPositionalNotation) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // The extremes show there is no switch to exponent form: 1e300 prints as 1 followed by 300
  // zeros, and the smallest subnormal prints with 323 zeros after the point.
  const struct {
    double value;
    std::string text;
  } cases[] = {
      {1.0, "1"},
      {0.8, "0.8"},
      {1 / 1.1, "0.9090909090909091"},
      {10.0 / 100, "0.1"},
      {0.0000001, "0.0000001"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-2.5, "-2.5"},
      {1234.5, "1234.5"},
      {1e21, "1000000000000000000000"},
      {1e300, "1" + std::string(300, '0')},
      {5e-324, "0." + std::string(323, '0') + "5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::nan(""), "NaN"},
      {kInf, "inf"},
      {-kInf, "-inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_real(c.value), c.text) << c.text;
}

TEST(FormatReal, ReadsBackAsTheSameDouble) {
  // The literal 9007199254740993.0 is 2^53+1, which is already rounded to the nearest double when
  // compiled. The round trip is checked against that stored value.
  for (double value : {0.1, 1 / 3.0, 123456.789e-12, 9007199254740993.0, 2.0 / 7 * 1e15}) {
    EXPECT_EQ(std::stod(format_real(value)), value) << format_real(value);
  }
}

TEST(FormatFixed, CorrectlyRoundedTiesToEvenSignKept) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {8, 3, "8.000"},         {11.5380168, 3, "11.538"},
      {12.5, 3, "12.500"},     {0.125, 2, "0.12"},  // exact tie: even digit
      {0.375, 2, "0.38"},                           // exact tie: even digit
      {2.675, 2, "2.67"},                           // stored just below the tie
      {1.0005, 3, "1.000"},                         // stored just below the tie
      {59, 4, "59.0000"},      {1.23456, 4, "1.2346"},
      {-0.25, 4, "-0.2500"},   {-0.00001, 4, "-0.0000"},
      {-0.0, 3, "-0.000"},     {0.99995, 4, "1.0000"},  // stored just above the tie
      {9.99996, 4, "10.0000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
}

}  // namespace
