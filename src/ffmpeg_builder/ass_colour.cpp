/*
 * Converts "#RRGGBB" to the subtitle style's "&H00BBGGRR" by reversing the three pairs. Any other
 * shape is logged and gives opaque white.
 */
#include "ffmpeg_builder/ass_colour.hpp"

#include "ffmpeg_builder/builder_warnings.hpp"

namespace rw::ffmpeg_builder {

namespace {

constexpr std::string_view kWhite = "&H00FFFFFF";

// A cut before a UTF-8 continuation byte would split a character.
bool is_character_boundary(std::string_view text, std::size_t at) {
  // A continuation byte has its top two bits set to 10.
  return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

std::string hex_to_ass_colour(std::string_view colour) {
  std::string_view digits = colour;
  while (digits.starts_with('#')) digits.remove_prefix(1);
  if (digits.size() != 6 || !is_character_boundary(digits, 2) ||
      !is_character_boundary(digits, 4)) {
    warn_invalid_hex_colour(colour);
    return std::string(kWhite);
  }
  // Example: "#FF8800" gives "&H00" + "00" + "88" + "FF", which is "&H000088FF".
  std::string ass = "&H00";
  ass += digits.substr(4, 2);
  ass += digits.substr(2, 2);
  ass += digits.substr(0, 2);
  return ass;
}

}  // namespace rw::ffmpeg_builder
