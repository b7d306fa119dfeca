/*
 * Returns the font path fixed at build time by the RW_DRAWTEXT_FONT macro.
 */
#include "ffmpeg_builder/drawtext_font.hpp"

namespace rw::ffmpeg_builder {

std::string_view drawtext_font_file() {
  return RW_DRAWTEXT_FONT;
}

}  // namespace rw::ffmpeg_builder
