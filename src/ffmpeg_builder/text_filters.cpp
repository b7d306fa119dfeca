/*
 * Builds the subtitle burn-in and drawtext filter strings from the request's options, drawing
 * drawtext's place and scroll speed from the random source. Positions are drawtext expressions
 * over the frame size w and h and the text size tw and th; a scrolling position draws one fraction
 * for the axis it does not move on, a fixed one draws two.
 */
#include "ffmpeg_builder/text_filters.hpp"

#include "ffmpeg_builder/ass_colour.hpp"
#include "ffmpeg_builder/drawtext_font.hpp"
#include "ffmpeg_builder/filter_escape.hpp"
#include "ffmpeg_builder/number_format.hpp"
#include "ffmpeg_builder/range_check.hpp"

namespace rw::ffmpeg_builder {

namespace {

// drawtext's box colour is written after "0x", so any number of leading '#' in the requested
// colour is dropped.
std::string_view without_leading_hashes(std::string_view colour) {
  while (colour.starts_with('#')) colour.remove_prefix(1);
  return colour;
}

// A fraction of the frame from 0.10 to 0.80.
std::string random_fraction(RandomSource& random) {
  // Relies on the draw having two digits: 37 gives "0.37".
  return "0." + std::to_string(random.integer_in(10, 80));
}

std::string fixed_position(RandomSource& random) {
  const std::string x = random_fraction(random);
  const std::string y = random_fraction(random);
  return ":x=w*" + x + ":y=h*" + y;
}

// Moves toward the named side at `speed` pixels per second, starting over beyond it.
std::string scrolling_position(const std::string& direction, const std::string& speed,
                               RandomSource& random) {
  if (direction == "up") {
    // The text starts at the bottom edge (y = h at t = 0) and rises; mod starts it over every
    // (h+th)/speed seconds, once it has left above the top. The comma is escaped so that the
    // filter-graph parser keeps it inside the expression.
    return ":x=w*" + random_fraction(random) + ":y=h-mod(t*" + speed + "\\,h+th)";
  }
  if (direction == "down") {
    return ":x=w*" + random_fraction(random) + ":y=mod(t*" + speed + "\\,h+th)-th";
  }
  if (direction == "left") {
    return ":x=w-mod(t*" + speed + "\\,w+tw):y=h*" + random_fraction(random);
  }
  if (direction == "right") {
    return ":x=mod(t*" + speed + "\\,w+tw)-tw:y=h*" + random_fraction(random);
  }
  // Any other direction, an empty one included, falls back to a random fixed place.
  return fixed_position(random);
}

}  // namespace

std::string subtitles_filter(const request::SubtitleInfo& subtitle,
                             const request::SubtitleOptions& options) {
  // Only the size and primary colour come from the options; the outline and back colours are fixed
  // see-through black, in ASS's &HAABBGGRR form.
  return "subtitles='" + escape_subtitle_path(subtitle.path) +
         "':force_style='FontName=Arial,FontSize=" +
         std::to_string(options.hardcodingSubtitleFontSize) +
         ",PrimaryColour=" + hex_to_ass_colour(options.hardcodingSubtitleFontColor) +
         ",OutlineColour=&H80000000,BackColour=&H40000000,BorderStyle=1,Outline=1,Shadow=1,"
         "MarginV=20'";
}

std::expected<std::string, std::string> drawtext_filter(
    const request::ScrollingTextOptions& options, RandomSource& random) {
  std::string filter = "drawtext=text='" + escape_drawtext_text(options.text.value_or("")) +
                       "':fontfile='" + escape_subtitle_path(drawtext_font_file()) +
                       "':fontsize=" + std::to_string(options.fontSize) +
                       ":fontcolor=" + options.fontColor;
  if (options.enableBackground) {
    filter += ":box=1:boxcolor=0x" + std::string(without_leading_hashes(options.backgroundColor)) +
              "@" + format_real(options.backgroundOpacity);
  }
  // Text that does not scroll takes a fixed place without the speed range being checked.
  if (!options.scrolling) return filter + fixed_position(random);

  if (auto ok = check_range("scrollSpeedMin", options.scrollSpeedMin, "scrollSpeedMax",
                            options.scrollSpeedMax);
      !ok) {
    return std::unexpected(ok.error());
  }
  // The drawn speed times 20 is pixels per second: a draw of 3 gives 60. Widened to 64 bits so the
  // product cannot overflow.
  const std::int64_t speed =
      std::int64_t{random.integer_in(options.scrollSpeedMin, options.scrollSpeedMax)} * 20;
  return filter + scrolling_position(options.scrollDirection, std::to_string(speed), random);
}

}  // namespace rw::ffmpeg_builder
