#pragma once

#include <string_view>

namespace rw::ffmpeg_builder {

// The font file of the on-screen text, as configured at build time (RW_DRAWTEXT_FONT).
std::string_view drawtext_font_file();

}  // namespace rw::ffmpeg_builder
