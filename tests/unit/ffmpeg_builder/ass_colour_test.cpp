/*
 * Checks hex_to_ass_colour, which turns "#RRGGBB" into the ASS form "&H00BBGGRR" by reversing its
 * three two-byte pairs as text. Any number of leading '#' is dropped, and the pairs are not
 * checked as hex digits. A colour that cannot be split into three pairs warns once and gives
 * white.
 */
#include "ffmpeg_builder/ass_colour.hpp"

#include <gtest/gtest.h>

#include "warning_capture.hpp"

namespace {

using rw::ffmpeg_builder::hex_to_ass_colour;
using rw::ffmpeg_builder::testing::WarningCapture;

TEST(HexToAssColour, PairsSwappedAsTheyStand) {
  const struct {
    const char* colour;
    const char* ass;
  } cases[] = {
      {"#FFAA00", "&H0000AAFF"},  {"###FFAA00", "&H0000AAFF"}, {"FFAA00", "&H0000AAFF"},
      {"##00ff00", "&H0000ff00"}, {"GGHHII", "&H00IIHHGG"},    {"é1234", "&H003412é"},
      {"12é34", "&H0034é12"},
  };
  // é takes two bytes, so "é1234" works with é as one pair, while "aé123" and "#123é4" would split
  // it across pairs and are unusable.
  for (const auto& c : cases) {
    WarningCapture warnings;
    EXPECT_EQ(hex_to_ass_colour(c.colour), c.ass) << c.colour;
    EXPECT_TRUE(warnings.messages().empty()) << c.colour;
  }
}

TEST(HexToAssColour, UnusableColourWarnsAndGivesWhite) {
  for (const char* colour : {"#FFF", "", "#", "#FFAA001", "aé123", "#123é4"}) {
    WarningCapture warnings;
    EXPECT_EQ(hex_to_ass_colour(colour), "&H00FFFFFF") << colour;
    EXPECT_EQ(warnings.messages(),
              std::vector<std::string>{std::string("Invalid hex color format '") + colour +
                                       "', using white as fallback"});
  }
}

}  // namespace
